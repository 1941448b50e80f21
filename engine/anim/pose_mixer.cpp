#include "engine/anim/pose_mixer.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/platform/log.hpp"

namespace eng {

namespace {
Transform* findByName(Transform& t, const std::string& name) {
    for (Transform* c : t.children())
        if (c->gameObject().name == name) return c;
    for (Transform* c : t.children())
        if (Transform* found = findByName(*c, name)) return found;
    return nullptr;
}

// Every binding of every mixer is told apart, so a motion tied before a bind is
// never taken for one tied after it.
std::uint64_t lastBinding = 0;

// Sets what is given of a part's local pose (null: that half stays), both halves as
// one change. Inline: it sits in the loop that writes every animated part a frame.
[[gnu::always_inline]] inline void setLocal(Transform& t, const Vec3* p, const Quat* q) {
    if (p && q)
        t.setLocalPositionAndRotation(*p, *q);
    else if (p)
        t.setLocalPosition(*p);
    else if (q)
        t.setLocalRotation(*q);
}

template <class K>
bool keysDiffer(const std::vector<K>& keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const K& k) { return !(k.value == keys.front().value); });
}
}  // namespace

Transform* PoseMixer::findPart(Transform& root, const std::string& part) {
    if (part.empty() || part == ".") return &root;
    if (part.find('/') != std::string::npos) return root.find(part);
    return findByName(root, part);
}

void PoseMixer::bind(Transform& root) {
    root_ = &root;
    rootRef_ = &root;
    channels_.clear();
    rests_.clear();
    byName_.clear();
    binding_ = ++lastBinding;
    alone_ = nullptr;
    still_.clear();
}

int PoseMixer::channel(const std::string& part) {
    auto it = byName_.find(part);
    if (it == byName_.end()) {
        Transform* t = findPart(*root_, part);
        if (!t)
            logWarning("animation of \"" + root_->gameObject().name + "\": no part \"" + part +
                       "\"");
        int index = -1;
        if (t) {
            channels_.emplace_back().part = t;
            rests_.push_back({t->localPosition(), t->localRotation()});
            index = static_cast<int>(channels_.size()) - 1;
        }
        it = byName_.emplace(part, index).first;
    }
    return it->second;
}

void PoseMixer::tie(Motion& m, std::initializer_list<Curves> curves) {
    m.tracks_.clear();
    m.binding_ = binding_;
    m.single_ = true;
    if (!root_) return;
    std::vector<char> posed(channels_.size());  // per channel: 1 position, 2 rotation
    for (const Curves& from : curves) {
        if (!from.curves) continue;
        for (const PartCurve& curve : *from.curves) {
            int c = channel(curve.part);
            if (c < 0) continue;
            posed.resize(channels_.size());
            char kinds = static_cast<char>((curve.positions.empty() ? 0 : 1) |
                                           (curve.rotations.empty() ? 0 : 2));
            if (posed[static_cast<size_t>(c)] & kinds) m.single_ = false;
            posed[static_cast<size_t>(c)] |= kinds;
            m.tracks_.push_back({&curve,
                                 from.scale,
                                 c,
                                 keysDiffer(curve.positions),
                                 keysDiffer(curve.rotations),
                                 {}});
        }
    }
}

void PoseMixer::begin() {
    for (Channel& c : channels_) c.positionWeight = c.rotationWeight = 0;
    alone_ = nullptr;
}

void PoseMixer::add(Motion& m, float at, float weight) {
    if (!rootRef_ || weight <= 0 || !tied(m)) return;
    for (Motion::Track& k : m.tracks_) {
        Channel& c = channels_[static_cast<size_t>(k.channel)];
        float t = at * k.scale;
        Vec3 p;
        if (k.curve->samplePosition(t, p, k.cursor)) {
            c.animatesPosition = true;
            c.position = c.positionWeight > 0 ? c.position + p * weight : p * weight;
            c.positionWeight += weight;
        }
        Quat q;
        if (k.curve->sampleRotation(t, q, k.cursor)) {
            c.animatesRotation = true;
            c.rotationWeight += weight;
            // A running blend: each new rotation pulls by its share of the weight so far.
            c.rotation = c.rotationWeight == weight
                             ? q
                             : Quat::lerp(c.rotation, q, weight / c.rotationWeight);
        }
    }
}

void PoseMixer::write(size_t channel, Transform& t) const {
    const Channel& c = channels_[channel];
    const Rest& rest = rests_[channel];
    Vec3 p;
    Quat q;
    bool setP = false, setQ = false;
    if (c.animatesPosition) {
        float w = c.positionWeight;
        if (fill_ == Fill::Normalize) {
            setP = w > 0;
            if (setP) p = c.position * (1.0f / w);
        } else if (w >= 1) {
            setP = true;
            p = c.position * (1.0f / w);
        } else {
            setP = true;
            p = w > 0 ? c.position + rest.position * (1.0f - w) : rest.position;
        }
    }
    if (c.animatesRotation) {
        float w = c.rotationWeight;
        if (fill_ == Fill::Normalize || w >= 1) {
            setQ = w > 0;
            if (setQ) q = c.rotation;
        } else {
            setQ = true;
            q = w > 0 ? Quat::lerp(rest.rotation, c.rotation, w) : rest.rotation;
        }
    }
    setLocal(t, setP ? &p : nullptr, setQ ? &q : nullptr);
}

bool PoseMixer::movedSince(const Transform& t) const {
    return t.changedSince(writtenAt_, t.parent());
}

void PoseMixer::apply() {
    if (!rootRef_) return;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (Transform* t = channels_[i].part.get()) write(i, *t);
    writtenAt_ = Transform::changeClock();
}

void PoseMixer::hold() {
    if (!rootRef_) return;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (Transform* t = channels_[i].part.get(); t && movedSince(*t)) write(i, *t);
    writtenAt_ = Transform::changeClock();
}

void PoseMixer::pose(Motion& m, float at) {
    if (!rootRef_ || !tied(m)) return;
    if (alone_ != &m) {
        begin();
        add(m, at, 1);
        apply();
        if (!m.single_) return;  // two curves on one part: blended every frame
        // From now on only the keys that move are written, as long as m plays alone.
        alone_ = &m;
        std::vector<char> moving(channels_.size());
        for (const Motion::Track& k : m.tracks_)
            moving[static_cast<size_t>(k.channel)] |=
                static_cast<char>((k.movingPosition ? 1 : 0) | (k.movingRotation ? 2 : 0));
        still_.clear();
        for (size_t i = 0; i < channels_.size(); ++i) {
            Channel& c = channels_[i];
            c.partlyStill = (c.animatesPosition && !(moving[i] & 1)) ||
                            (c.animatesRotation && !(moving[i] & 2));
            if (c.partlyStill && !moving[i]) still_.push_back(static_cast<int>(i));
        }
        return;
    }
    for (int i : still_)
        if (Transform* t = channels_[static_cast<size_t>(i)].part.get(); t && movedSince(*t))
            write(static_cast<size_t>(i), *t);
    // At full weight alone the sums are the samples themselves; the part normalizes
    // a rotation as it takes it. All are sampled before any is written: a part read
    // back at once from a sample just stored waits for the store.
    for (Motion::Track& k : m.tracks_) {
        Channel& c = channels_[static_cast<size_t>(k.channel)];
        k.curve->samplePoseUnnormalized(at * k.scale, k.movingPosition ? &c.position : nullptr,
                                        k.movingRotation ? &c.rotation : nullptr, k.cursor);
    }
    for (const Motion::Track& k : m.tracks_) {
        const Channel& c = channels_[static_cast<size_t>(k.channel)];
        Transform* t = c.part.get();
        if (!t) continue;
        // What stays of a part that also moves is put back before the moving keys.
        if (c.partlyStill && movedSince(*t)) write(static_cast<size_t>(k.channel), *t);
        setLocal(*t, k.movingPosition ? &c.position : nullptr,
                 k.movingRotation ? &c.rotation : nullptr);
    }
    writtenAt_ = Transform::changeClock();
}

}  // namespace eng
