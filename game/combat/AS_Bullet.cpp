/*
 * Carries one shot from the muzzle to its end and deals its damage. start() bends the aim for wind
 * and settles body hits by ray at the moment of firing; a long lethal one may become a
 * bullet-camera shot, which glides to a pinned target and deals its damage on arrival. Otherwise
 * physics moves the bullet, and each physics step casts a ray over the stretch just flown.
 * hittedList is shared by these paths, so a collider struck by one is passed over by the next.
 * Whatever ends the bullet, onDestroy() closes a bullet-camera shot still open and sends the
 * preset its last report if that has not been sent.
 */
#include "game/combat/AS_Bullet.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/combat/AS_ActionCamera.hpp"
#include "game/combat/AS_ActionPreset.hpp"
#include "game/combat/AS_BulletCam.hpp"
#include "game/combat/AS_Environment.hpp"
#include "game/combat/AS_SniperKit.hpp"
#include "game/combat/DamageManager.hpp"
#include "game/combat/HitMarker.hpp"
#include "game/combat/Hit_Body.hpp"
#include "game/data/PlayerOptions.hpp"
#include "game/level/LevelCalls.hpp"

ENG_REGISTER(AS_Bullet)

eng::Ref<AS_Bullet> AS_Bullet::activeShot;

void AS_Bullet::describe(eng::TypeBuilder<AS_Bullet>& t) {
    t.field("Homing", &AS_Bullet::Homing)
        .field("Damage", &AS_Bullet::Damage)
        .field("MuzzleVelocity", &AS_Bullet::MuzzleVelocity)
        .field("LifeTime", &AS_Bullet::LifeTime)
        .field("Range", &AS_Bullet::Range)
        .field("DestroyDuration", &AS_Bullet::DestroyDuration)
        .field("HitForce", &AS_Bullet::HitForce)
        .field("HitCountMax", &AS_Bullet::HitCountMax)
        .field("bulletSpeed", &AS_Bullet::bulletSpeed)
        .field("DestroyWhenHit", &AS_Bullet::DestroyWhenHit)
        .field("RunningRaylength", &AS_Bullet::RunningRaylength)
        .field("FirstRaylength", &AS_Bullet::FirstRaylength)
        .field("DetectorLength", &AS_Bullet::DetectorLength)
        .field("IgnoreTag", &AS_Bullet::IgnoreTag)
        .field("DestroyerTag", &AS_Bullet::DestroyerTag)
        .field("WindSpeed", &AS_Bullet::WindSpeed)
        .field("PredictionTolerance", &AS_Bullet::PredictionTolerance)
        .field("hited", &AS_Bullet::hited)
        .field("firsthited", &AS_Bullet::firsthited)
        .field("destroyed", &AS_Bullet::destroyed)
        .field("pointShoot", &AS_Bullet::pointShoot)
        .field("initialPosition", &AS_Bullet::initialPosition)
        .field("initialVelocity", &AS_Bullet::initialVelocity)
        .field("initialDirection", &AS_Bullet::initialDirection)
        .field("targetLocked", &AS_Bullet::targetLocked)
        .field("targetLockedOffset", &AS_Bullet::targetLockedOffset)
        .field("cam", &AS_Bullet::cam)
        .field("objectToDestroy", &AS_Bullet::objectToDestroy)
        .field("bulletCam", &AS_Bullet::bulletCam)
        .field("hitSound", &AS_Bullet::hitSound)
        .field("target", &AS_Bullet::target)
        .field("targetPosition", &AS_Bullet::targetPosition)
        .field("targetToKill", &AS_Bullet::targetToKill)
        .field("runningmMagnitude", &AS_Bullet::runningmMagnitude)
        .field("latestPosition", &AS_Bullet::latestPosition)
        .field("hitcount", &AS_Bullet::hitcount)
        .field("targetdetected", &AS_Bullet::targetdetected)
        .field("flightStart", &AS_Bullet::flightStart)
        .field("flightEnd", &AS_Bullet::flightEnd)
        .field("flightDuration", &AS_Bullet::flightDuration)
        .field("flightTime", &AS_Bullet::flightTime)
        .field("skipped", &AS_Bullet::skipped);
}

float AS_Bullet::BulletCamSpeed(float dist) { return dist / 30 / 200 + 0.022f; }

// Since the speed grows with the distance, the time rises ever more slowly, and kMaxFlightSeconds
// caps it. Without speed the result is 0, which flyBulletCam() takes as arrival in its first
// frame.
float AS_Bullet::FlightSeconds(float dist) const {
    float speed = MuzzleVelocity * kSpeedStep * BulletCamSpeed(dist);
    return speed > 0 ? std::min(dist / speed, kMaxFlightSeconds) : 0;
}

void AS_Bullet::SetBulletSpeed(float dist) { bulletSpeed = BulletCamSpeed(dist); }

// True means the bullet may strike this tag; a listed tag is flown through.
bool AS_Bullet::tagCheck(const std::string& tag) const {
    return std::find(IgnoreTag.begin(), IgnoreTag.end(), tag) == IgnoreTag.end();
}

bool AS_Bullet::tagDestroyerCheck(const std::string& tag) const {
    return std::find(DestroyerTag.begin(), DestroyerTag.end(), tag) != DestroyerTag.end();
}

// Asking also registers: the first question about a collider returns true and later ones false. It
// must therefore come after the other filters, or a rejected hit would block a valid one later.
// The list holds colliders, not bodies, so two zones of one body count separately.
bool AS_Bullet::hitedCheck(eng::Collider& c) {
    for (auto& h : hittedList)
        if (h.get() == &c) return false;
    hittedList.emplace_back(&c);
    return true;
}

// The test on the root leaves out everything under the player, such as a held weapon, and not just
// the object carrying the tag.
bool AS_Bullet::countable(const eng::Collider& c) const {
    if (c.isTrigger || c.gameObject().layer == kBulletLayer) return false;
    return !c.transform().root().gameObject().compareTag("Player");
}

void AS_Bullet::awake() {
    if (AS_Environment* env = AS_Environment::instance.get()) WindSpeed = env->WindSpeed;
    if (AS_ActionCamera* ac = AS_SniperKit::ActionCam.get()) {
        // The preset hears of the shot here, before start() can report any detection to it. It may
        // be null, so each later use checks for it.
        actionPreset = ac->GetPresets();
        if (actionPreset) actionPreset->Shoot(gameObject());
    }
    // Replaces whatever length was set on the object; start() then raises it to Range if that is
    // longer.
    FirstRaylength = kFireRayLength;
}

void AS_Bullet::start() {
    if (cam) cam->setActive(false);
    hited = firsthited = destroyed = false;
    targetLocked = nullptr;
    // A range upgraded past the fire-time ray's reach is felt at the moment of firing.
    FirstRaylength = std::max(FirstRaylength, Range);
    // Must come before the direction is read below: the fire-time rays, the starting velocity and
    // the angle test in RayShoot() build on the bent aim.
    aimWithWind();
    eng::Transform& tr = transform();
    initialPosition = pointShoot = latestPosition = tr.position();
    initialDirection = tr.forward();
    initialVelocity = initialDirection * MuzzleVelocity;
    rigidBodyComp = getComponent<eng::Rigidbody>();

    // Comes before the flight is set up, because it may turn this into a bullet-camera shot. The
    // zones it strikes are registered, so RayShoot(true) does not strike them again.
    DetectTarget();

    if (eng::Rigidbody* rb = rigidBodyComp.get()) {
        rb->mass = 1;
        rb->drag = 0;
        rb->angularDrag = 0;
        // The muzzle speed a 60-frames-a-second frame gives, at every frame rate.
        rb->setVelocity(initialVelocity * kSpeedStep * bulletSpeed);
    }
    // A bullet-camera shot needs neither flight rays nor the LifeTime limit set below, as its
    // flight is bounded by its own duration.
    if (bulletCam) return;

    // The look ahead is for the camera and for homing, so it is needed only when the fire-time ray
    // struck nothing. A falling bullet is traced along its curve, a straight one along its line.
    if (!RayShoot(true)) {
        if (rigidBodyComp && rigidBodyComp->useGravity)
            PredictionTrajectory();
        else
            FirstDetectTarget();
    }
    tr.setForward(initialVelocity);
    eng::destroy(gameObject(), LifeTime);
}

// ---------------------------------------------------------------- wind

eng::Vec3 AS_Bullet::WindDrift(eng::Vec3 wind, eng::Vec3 direction, float distance, float speed) {
    // Treats wind as an acceleration and keeps only the part across the line of flight, giving
    // half of a times t squared. A cross wind of 2 over 300 units at speed 300 takes one second
    // and drifts 1 unit. Without speed, distance or direction there is no drift.
    if (speed <= 0 || distance <= 0 || direction.sqrMagnitude() == 0) return {};
    eng::Vec3 d = direction.normalized();
    eng::Vec3 across = wind - d * eng::Vec3::dot(wind, d);
    float t = distance / speed;
    return across * (0.5f * t * t);
}

// The fire-time rays run straight; the wind's drift at the distance of what lies
// ahead bends them by as much as the flight would carry the bullet.
void AS_Bullet::aimWithWind() {
    if (WindSpeed.sqrMagnitude() == 0) return;
    eng::Transform& tr = transform();
    eng::Vec3 dir = tr.forward();
    eng::Physics::raycastAll(tr.position(), dir, hits_, FirstRaylength, kHitMask);
    // The nearest countable hit sets the distance for the drift; -1 marks that none was found, and
    // then the aim stays straight.
    float reach = -1;
    for (const auto& h : hits_)
        if (h.collider && countable(*h.collider) && (reach < 0 || h.distance < reach))
            reach = h.distance;
    if (reach <= 0) return;
    // Aims at the point ahead shifted by the drift. With 300 units of reach and 1 of drift, the
    // line turns by one part in 300.
    tr.setForward(dir * reach + WindDrift(WindSpeed, dir, reach, ShotSpeed()));
}

// ---------------------------------------------------------------- fire-time detection

void AS_Bullet::DetectTarget() {
    eng::Transform& tr = transform();
    eng::Physics::raycastAll(tr.position(), tr.forward(), hits_, FirstRaylength, kHitMask);
    // Only the nearest countable hit matters, so a wall in front of an enemy ends the search here
    // and leaves the shot to the flight rays.
    const eng::RaycastHit* first = nullptr;
    for (const auto& h : hits_)
        if (h.collider && countable(*h.collider) && (!first || h.distance < first->distance))
            first = &h;
    if (!first || !inReach(first->distance)) return;
    eng::GameObject& struck = first->collider->gameObject();
    bool enemy = struck.compareTag("Enemy");
    if (!enemy && !struck.compareTag("civilian")) return;
    Hit_Body* zone = struck.getComponent<Hit_Body>();
    DamageManager* dm = zone ? zone->damageReceiver() : nullptr;
    if (!dm || dm->dead || dm->hp < 1) return;
    // The bullet camera already flies to this one; it kills it on arrival.
    if (activeShot && activeShot->targetToKill.get() == &dm->gameObject()) return;

    // The fraction is cut off, so a multiplier of 1.9 counts as 1. hitZone() does the same, which
    // keeps this forecast equal to the damage dealt.
    int mult = static_cast<int>(zone->DamageMult);
    float dist = first->distance;
    // Negative means the target survives: 50 damage against 80 hp gives -30. Damage that exactly
    // equals the hp gives 0 and counts as lethal.
    if (Damage * mult - dm->hp < 0) {
        dm->Shot(zone->hitPoint, zone->bonusPoint);
        hitZone(*zone, *first, dist, true);
        return;
    }
    // A lethal hit is dealt at once when it is near, strikes a civilian, comes while another
    // bullet camera is flying or is not wanted by the player's setting. Only the remaining case
    // delays the damage until arrival.
    if (dist <= kBulletCamDistance || !enemy || activeShot || !killCamWanted(dm->gameObject())) {
        hitZone(*zone, *first, dist, true);
        return;
    }
    startBulletCam(*first, *zone, dist);
}

// The player's kill cam choice: never, only for the kill that ends the level's
// count, or for every long lethal shot.
bool AS_Bullet::killCamWanted(const eng::GameObject& victim) {
    switch (PlayerOptions::killCamChoice()) {
        case PlayerOptions::KillCam::Off:
            return false;
        case PlayerOptions::KillCam::LastKill: {
            LevelCalls* calls = LevelCalls::current();
            // Without a level there is no count that this kill could end, so no camera is started.
            return calls && calls->IsLastKill(victim);
        }
        case PlayerOptions::KillCam::EveryLongShot:
            break;
    }
    return true;
}

void AS_Bullet::hitZone(Hit_Body& zone, const eng::RaycastHit& hit, float dist, bool marker) {
    DamageManager* dm = zone.damageReceiver();
    if (!dm) return;
    int mult = static_cast<int>(zone.DamageMult);
    // Set before the damage, so it is already in place if this hit kills.
    dm->deadsuffix = zone.Suffix;
    bool killed = dm->ApplyDamage(Damage * mult, initialDirection * (MuzzleVelocity * kSpeedStep),
                                  &zone.gameObject(), dist);
    // On a late landing the collider may be gone. The damage above still counts, but there is no
    // surface left to react and nothing to register.
    if (hit.collider) {
        zone.OnHit(hit, strike());
        hitedCheck(*hit.collider);  // registered: the flight rays pass it by
    }
    if (marker) HitMarker::Show(killed);
}

// ---------------------------------------------------------------- bullet-camera shot

void AS_Bullet::startBulletCam(const eng::RaycastHit& hit, Hit_Body& zone, float dist) {
    // Not checked for null, because DetectTarget() has already found a living receiver behind this
    // zone.
    DamageManager* dm = zone.damageReceiver();
    targetToKill = &dm->gameObject();
    // The flight aims at a fixed point, so the target is held at this position in every frame and
    // physics step until the bullet arrives.
    targetPosition = targetToKill->transform().position();
    target = &hit.collider->transform();
    objectToDestroy = &hit.collider->gameObject();
    camHit_ = hit;
    // Kept as a reference of its own beside the copied hit; landKill() puts it back into the copy
    // instead of using the pointer stored at fire time.
    camCollider_ = hit.collider;
    camZone_ = &zone;
    camDistance_ = dist;
    SetBulletSpeed(dist);
    bulletCam = true;
    activeShot = this;
    // The gun's timed end of its bullets does not cut a long shot short: the
    // flight itself is bounded.
    eng::cancelDestroy(gameObject());
    flightStart = transform().position();
    flightEnd = hit.point;
    flightDuration = FlightSeconds(dist);
    flightTime = 0;
    // flyBulletCam() sets the position itself, so physics must neither move the bullet nor let it
    // fall.
    if (rigidBodyComp) {
        rigidBodyComp->setKinematic(true);
        rigidBodyComp->useGravity = false;
    }

    // The level's view goes; whoever ends the shot brings this one back.
    if (eng::Camera* main = eng::Camera::main()) view_ = &main->gameObject();
    // The view is switched off but remembered in view_, and also handed to the bullet camera,
    // which may outlive the bullet and has to bring it back.
    if (view_) view_->setActive(false);
    if (cam) {
        cam->setActive(true);
        if (auto* bc = cam->getComponent<AS_BulletCam>()) {
            bc->used = true;
            bc->view = view_;
        }
        if (auto* an = cam->getComponent<eng::Animator>()) an->play("Start");
    }
    if (LevelCalls* calls = LevelCalls::current()) {
        calls->DisableUI();
        calls->FreezeAll();
    }
}

void AS_Bullet::flyBulletCam() {
    if (!targetToKill || targetToKill->destroyPending()) {
        // The target went another way: nothing to land, everyone is released.
        endBulletCam(false);
        eng::destroy(gameObject());
        return;
    }
    targetToKill->transform().setPosition(targetPosition);
    // Real time, so the length of the flight does not depend on the time scale. After 0.5 of a 2
    // second flight the bullet has covered a quarter of the line.
    flightTime += eng::Time::unscaledDeltaTime();
    float f = flightDuration > 0 ? std::min(flightTime / flightDuration, 1.0f) : 1.0f;
    transform().setPosition(flightStart + (flightEnd - flightStart) * f);
    if (f >= 1) arrive();
}

void AS_Bullet::arrive() {
    // The bullet lives until the end of the frame, so its mesh is hidden now to keep it out of the
    // closing view.
    if (auto* mesh = getComponentInChildren<eng::MeshRenderer>()) mesh->setEnabled(false);
    // Lands the kill while the level is still frozen. endBulletCam() below is told not to land it,
    // and by clearing bulletCam it keeps onDestroy() from landing it a second time.
    landKill();
    if (cam) {
        eng::Transform& tr = transform();
        // The camera is a child of the bullet, which is destroyed below, so it moves to a holder
        // of its own to survive. The holder lasts 2 seconds, or goes at once after a skip.
        eng::GameObject* holder = eng::Engine::get().createObject("ShotCameraHolder");
        holder->transform().setPositionAndRotation(tr.position(), tr.rotation());
        cam->transform().setParent(&holder->transform());
        // Stepped back beside the line of flight, so the fall is seen whole.
        cam->transform().setLocalPosition(kArrivalView);
        eng::destroy(*holder, skipped ? 0.0f : 2.0f);
        // Turned only after the step back, because the angle depends on the new position.
        if (target) cam->transform().lookAt(*target);
        if (auto* an = cam->getComponent<eng::Animator>()) an->play("End");
        if (hitSound)
            if (auto* src = cam->getComponent<eng::AudioSource>()) src->playOneShot(hitSound);
        // The camera shows the kill a moment longer; its holder's end restores the view.
        viewHandedToCam_ = cam->getComponent<AS_BulletCam>() != nullptr;
    }
    endBulletCam(false);
    eng::destroy(gameObject());
}

void AS_Bullet::landKill() {
    // The target, its zone or its life may have ended during the flight; then there is nothing
    // left to kill.
    if (!targetToKill || targetToKill->destroyPending() || !camZone_) return;
    Hit_Body& zone = *camZone_;
    DamageManager* dm = zone.damageReceiver();
    if (!dm || dm->dead) return;
    dm->Shot(zone.hitPoint, zone.bonusPoint);
    eng::RaycastHit hit = camHit_;
    hit.collider = camCollider_.get();
    // The body from fire time is not tracked by a reference, so its pointer is dropped rather than
    // used after the flight.
    hit.rigidbody = nullptr;
    // Passes the distance measured at fire time and shows no hit marker, as the camera already
    // shows the kill.
    hitZone(zone, hit, camDistance_, false);
}

void AS_Bullet::endBulletCam(bool land) {
    // Makes the call repeatable: arrive() ends the shot first, and the later call from onDestroy()
    // finds the flag cleared. The same test lets an ordinary bullet pass through here without
    // effect.
    if (!bulletCam) return;
    bulletCam = false;
    if (activeShot.get() == this) activeShot = nullptr;
    LevelCalls* calls = LevelCalls::current();
    // Leaving the scene: nothing is left to land or to release.
    if (!calls || calls->routineHost().gameObject().destroyPending()) return;
    // Needed when the bullet is destroyed before it arrives: the enemy was counted as killed at
    // fire time, and without this it would walk away unhurt.
    if (land) landKill();
    calls->UnFreezeAll();
    // If the camera was handed to its holder, the view must stay with it for the closing moments
    // instead of returning now.
    if (!viewHandedToCam_) restoreView();
}

void AS_Bullet::restoreView() {
    if (cam)
        if (auto* bc = cam->getComponent<AS_BulletCam>()) bc->used = false;
    AS_BulletCam::RestoreLevelView(view_.get());
}

// ---------------------------------------------------------------- flight

void AS_Bullet::update() {
    eng::Vec3 p = transform().position();
    runningmMagnitude = (p - latestPosition).magnitude();
    // Keeps the value above zero in a frame without movement.
    if (runningmMagnitude == 0) runningmMagnitude = 0.2f;
    if (bulletCam) {
        // A tap counts only after kSkipAfter seconds of flight. Moving flightTime to the end makes
        // flyBulletCam() arrive in this same frame, so a skipped shot still lands its kill.
        if (flightTime > kSkipAfter && AS_ActionCamera::Tapped()) {
            skipped = true;
            flightTime = flightDuration;
        }
        flyBulletCam();
    }
}

void AS_Bullet::fixedUpdate() {
    if (bulletCam) {
        // Pinned here as well as in flyBulletCam(), because physics steps run between frames and
        // could move the target.
        if (targetToKill) targetToKill->transform().setPosition(targetPosition);
        return;
    }
    eng::Transform& tr = transform();
    if (eng::Rigidbody* rb = rigidBodyComp.get(); rb && !rb->isKinematic) {
        eng::Vec3 v = rb->velocity();
        // Steers toward the point first found on the target, carried along with its present
        // position, rather than toward its origin.
        if (Homing && targetLocked) {
            eng::Vec3 to =
                targetLocked->transform().position() + targetLockedOffset - tr.position();
            v = to.normalized() * (MuzzleVelocity * bulletSpeed);
        }
        v += WindSpeed * (eng::Time::deltaTime() * bulletSpeed);
        rb->setVelocity(v);
        // The look ahead in scanAhead() runs along the forward axis, so the bullet has to face the
        // way it flies.
        if (v.sqrMagnitude() > 0) tr.setForward(v);
    }
    if (!destroyed) {
        // Casts from latestPosition to the present position, so that field may be moved on only
        // afterwards; doing it earlier would leave a stretch of the flight untested.
        RayShoot(false);
        if (!hited) RunningDetectTarget();
    }
    latestPosition = tr.position();
    // Out of range the bullet ends without a hit. Setting destroyed first stops further rays until
    // the object is gone.
    if (!destroyed && !inReach((latestPosition - initialPosition).magnitude())) {
        destroyed = true;
        eng::destroy(gameObject());
    }
}

// Finds and applies the hits on one ray: from the muzzle over the whole fire-time length, or over
// the stretch flown since the last step. The result says whether anything was struck, and start()
// uses it to decide if a look ahead is needed.
bool AS_Bullet::RayShoot(bool first) {
    eng::Vec3 origin, d;
    float L;
    eng::Transform& tr = transform();
    if (first) {
        L = FirstRaylength;
        d = initialDirection;
        origin = initialPosition;
    } else {
        eng::Vec3 stretch = tr.position() - latestPosition;
        L = stretch.magnitude();
        // A bullet that has not moved yet has no stretch to take a direction from, so its velocity
        // or facing serves instead.
        d = L > 0 ? stretch / L
                  : (rigidBodyComp ? rigidBodyComp->velocity().normalized() : tr.forward());
        // The ray ends at the bullet and is at least 2 long. After a move of 0.5 it starts 2 units
        // back and overlaps the last one, and hitedCheck() drops what was struck before.
        if (L <= 2) L = 2;
        origin = tr.position() - d * L;
    }

    eng::Physics::raycastAll(origin, d, hits_, L, kHitMask);
    struct Kept {
        const eng::RaycastHit* hit;
        float distance;
    };
    std::vector<Kept> kept;
    for (const auto& h : hits_) {
        if (!h.collider || !countable(*h.collider)) continue;
        // A product of 0.5 is an angle of 60 degrees. Points further off the firing direction,
        // seen from the muzzle, are dropped, which includes those behind it.
        if (eng::Vec3::dot((h.point - initialPosition).normalized(), initialDirection) <= 0.5f)
            continue;
        if (!tagCheck(h.collider->gameObject().tag())) continue;
        if (!inReach((h.point - initialPosition).magnitude())) continue;
        // Kept last because it registers the collider; placed earlier, a hit rejected by range or
        // tag would be lost for later rays.
        if (!hitedCheck(*h.collider)) continue;
        kept.push_back({&h, (h.point - initialPosition).magnitude()});
    }
    // Nearest to the muzzle first, so HitCountMax is spent in the order the bullet meets things.
    // The entries point into hits_, so nothing in the loop below may cast into that list again.
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.distance < b.distance; });

    bool any = false;
    for (const Kept& k : kept) {
        // With a limit of 2 and three hits kept, the third is left untouched.
        if (hitcount >= HitCountMax || destroyed) break;
        const eng::RaycastHit& h = *k.hit;
        eng::GameObject& obj = h.collider->gameObject();
        any = true;
        (first ? firsthited : hited) = true;
        // The first thing struck ends homing, so a bullet that goes on flies freely.
        targetLocked = nullptr;
        if (eng::Rigidbody* rb = h.collider->attachedRigidbody())
            rb->addForce(d * (static_cast<float>(HitForce) * eng::Time::deltaTime()));
        if (auto* receiver = obj.getComponent<AS_BulletHiter>()) {
            // The flag was set just above for a fire-time ray, so this reports hits made in flight
            // only, and only if nothing was struck at fire time.
            if (actionPreset && !firsthited && receiver->HasAction) {
                actionPreset->BaseDistance = receiver->BaseActionDistance;
                actionPreset->TargetHited(gameObject(), receiver->gameObject(), h.point);
            }
            receiver->OnHit(h, strike());
            // A long kill at fire time is the action camera's to show as well.
            if (actionPreset && first && receiver->HasAction && k.distance > kBulletCamDistance) {
                auto* zone = dynamic_cast<HitZone*>(receiver);
                DamageManager* dm = zone ? zone->damageReceiver() : nullptr;
                // Read after OnHit(), so a kill made by this very hit counts.
                if (dm && (dm->dead || dm->hp < 1)) {
                    actionPreset->BaseDistance = receiver->BaseActionDistance;
                    actionPreset->TargetHited(gameObject(), receiver->gameObject(), h.point);
                }
            }
        }
        objectToDestroy = &obj;
        hitcount += 1;
        // Any one of three things spends the bullet: it stops at its first hit, it has used up its
        // hits, or the object carries a destroying tag.
        if (DestroyWhenHit || hitcount >= HitCountMax || tagDestroyerCheck(obj.tag())) {
            // Spent: the bullet stops where it struck; walls are not passed.
            destroyed = true;
            if (eng::Rigidbody* rb = rigidBodyComp.get()) {
                rb->setVelocity({});
                rb->setKinematic(true);
            }
            tr.setPosition(h.point);
            eng::destroy(gameObject(), DestroyDuration);
            // The flag is shared with onDestroy(), so the preset hears of the end once, here at
            // the impact rather than after DestroyDuration.
            if (actionPreset && !destroyReported_) {
                destroyReported_ = true;
                actionPreset->OnBulletDestroy();
            }
        }
    }
    return any;
}

void AS_Bullet::onTriggerEnter(eng::Collider& other) {
    // A bullet-camera shot flies to its end through whatever it touches. Triggers, other bullets
    // and the player do not stop an ordinary one either.
    if (bulletCam || !countable(other)) return;
    // The last stretch before the contact still registers its hits.
    if (!destroyed) RayShoot(false);
    eng::destroy(gameObject());
}

void AS_Bullet::onDestroy() {
    // However the shot ends, the pending kill lands and everyone is released,
    // and the action camera hears of it once.
    endBulletCam(true);
    if (actionPreset && !destroyReported_) {
        destroyReported_ = true;
        actionPreset->OnBulletDestroy();
    }
}

// Hands each receiver ahead that asks for a camera to the callback, which returns false to stop
// the scan. The caller must have checked actionPreset, and BaseDistance is set before the callback
// because the preset passes it to the camera with its report.
template <class Report>
void AS_Bullet::scanAhead(float length, Report&& report) {
    eng::Transform& tr = transform();
    eng::Physics::raycastAll(tr.position(), tr.forward(), hits_, length, kHitMask);
    for (const auto& h : hits_) {
        if (!h.collider || !countable(*h.collider) || !tagCheck(h.collider->gameObject().tag()))
            continue;
        auto* r = h.collider->gameObject().getComponent<AS_BulletHiter>();
        if (!r || !r->HasAction) continue;
        actionPreset->BaseDistance = r->BaseActionDistance;
        if (!report(*r, h.point)) return;
    }
}

void AS_Bullet::RunningDetectTarget() {
    // Reports one target per flight. After a fire-time hit there is no report, since the moment to
    // prepare the camera has passed.
    if (!actionPreset || firsthited || targetdetected) return;
    scanAhead(RunningRaylength, [this](AS_BulletHiter& r, eng::Vec3 point) {
        actionPreset->TargetDetected(gameObject(), r.gameObject(), point);
        targetdetected = true;
        targetLocked = nullptr;
        return false;
    });
}

// Unlike the scan in flight, this goes on after a report, so every matching receiver on the line
// is announced to the preset.
void AS_Bullet::FirstDetectTarget() {
    if (!actionPreset || firsthited) return;
    scanAhead(DetectorLength, [this](AS_BulletHiter& r, eng::Vec3 point) {
        actionPreset->FirstDetected(gameObject(), r.gameObject(), point);
        return true;
    });
}

// ---------------------------------------------------------------- path prediction

void AS_Bullet::PredictionTrajectory() {
    eng::Rigidbody* rb = rigidBodyComp.get();
    eng::Vec3 g = rb && rb->useGravity ? eng::Physics::gravity() : eng::Vec3{};
    // The length is cut to a whole number, so anything below 1 means no prediction.
    if (static_cast<int>(DetectorLength) < 1) return;
    // start() has already set the body's velocity, so the path begins at the speed the bullet will
    // really fly.
    eng::Vec3 v = rb ? rb->velocity() : initialVelocity;
    // Wind is added to gravity as an acceleration, in line with WindDrift().
    WalkPath(initialPosition, v, g + WindSpeed, DetectorLength, PredictionTolerance,
             [this](eng::Vec3 a, eng::Vec3 b) { return RayPrediction(a, b); });
}

// Works on whatever the last cast left in hits_, so that cast has to come directly before the
// call. False means no receiver on this stretch asks for a camera, and the lock is left as it was.
bool AS_Bullet::homeOnNearestReceiver() {
    const eng::RaycastHit* nearest = nullptr;
    AS_BulletHiter* receiver = nullptr;
    for (const auto& h : hits_) {
        if (!h.collider || !countable(*h.collider)) continue;
        auto* r = h.collider->gameObject().getComponent<AS_BulletHiter>();
        if (!r || !r->HasAction) continue;
        if (!nearest || h.distance < nearest->distance) {
            nearest = &h;
            receiver = r;
        }
    }
    if (!nearest) return false;
    // The first receiver the path meets is the one the bullet homes on.
    targetLocked = &receiver->gameObject();
    // Stored relative to the receiver, so the lock follows a moving target: a point 1.5 above its
    // origin stays 1.5 above it wherever it goes.
    targetLockedOffset = nearest->point - receiver->transform().position();
    if (actionPreset && !firsthited) {
        actionPreset->BaseDistance = receiver->BaseActionDistance;
        actionPreset->FirstDetected(gameObject(), receiver->gameObject(), nearest->point);
    }
    return true;
}
