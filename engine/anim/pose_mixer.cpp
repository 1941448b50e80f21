#include "engine/anim/pose_mixer.hpp"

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
    byName_.clear();
    order_.clear();
    cursor_ = 0;
}

PoseMixer::Channel* PoseMixer::channel(const std::string& part) {
    auto it = byName_.find(part);
    if (it == byName_.end()) {
        Transform* t = findPart(*root_, part);
        if (!t)
            logWarning("animation of \"" + root_->gameObject().name + "\": no part \"" + part +
                       "\"");
        int index = -1;
        if (t) {
            Channel c;
            c.part = t;
            c.restPosition = t->localPosition();
            c.restRotation = t->localRotation();
            channels_.push_back(c);
            index = static_cast<int>(channels_.size()) - 1;
        }
        it = byName_.emplace(part, index).first;
    }
    return it->second < 0 ? nullptr : &channels_[static_cast<size_t>(it->second)];
}

PoseMixer::Binding& PoseMixer::bindingOf(const PartCurve& curve) {
    size_t at = cursor_++;
    if (at < order_.size()) {
        Binding& b = order_[at];
        if (b.curve == &curve && b.part == curve.part) return b;
    } else {
        order_.resize(at + 1);
    }
    Channel* c = channel(curve.part);
    order_[at] = {&curve, curve.part, c ? static_cast<int>(c - channels_.data()) : -1, {}};
    return order_[at];
}

void PoseMixer::begin() {
    for (Channel& c : channels_) c.positionWeight = c.rotationWeight = 0;
    cursor_ = 0;
}

void PoseMixer::add(const PartCurve& curve, float t, float weight) {
    if (!root_ || !rootRef_ || weight <= 0) return;
    Binding& b = bindingOf(curve);
    if (b.channel < 0) return;
    Channel* c = &channels_[static_cast<size_t>(b.channel)];
    Vec3 p;
    if (curve.samplePosition(t, p, b.cursor)) {
        c->animatesPosition = true;
        c->position = c->positionWeight > 0 ? c->position + p * weight : p * weight;
        c->positionWeight += weight;
    }
    Quat q;
    if (curve.sampleRotation(t, q, b.cursor)) {
        c->animatesRotation = true;
        c->rotationWeight += weight;
        // A running blend: each new rotation pulls by its share of the weight so far.
        c->rotation = c->rotationWeight == weight
                          ? q
                          : Quat::lerp(c->rotation, q, weight / c->rotationWeight);
    }
}

void PoseMixer::apply() {
    if (!rootRef_) return;
    for (Channel& c : channels_) {
        Transform* t = c.part.get();
        if (!t) continue;
        if (c.animatesPosition) {
            float w = c.positionWeight;
            if (fill_ == Fill::Normalize) {
                if (w > 0) t->setLocalPosition(c.position * (1.0f / w));
            } else if (w >= 1) {
                t->setLocalPosition(c.position * (1.0f / w));
            } else {
                t->setLocalPosition(w > 0 ? c.position + c.restPosition * (1.0f - w)
                                          : c.restPosition);
            }
        }
        if (c.animatesRotation) {
            float w = c.rotationWeight;
            if (fill_ == Fill::Normalize || w >= 1) {
                if (w > 0) t->setLocalRotation(c.rotation);
            } else {
                t->setLocalRotation(w > 0 ? Quat::lerp(c.restRotation, c.rotation, w)
                                          : c.restRotation);
            }
        }
    }
}

}  // namespace eng
