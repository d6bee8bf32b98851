/*
 * Turns a fighter's body part into a loose physics object hinged to its neighbour, and removes
 * short-lived effects after a real-time wait. awake fills the anchor maps that Die_act reads, so
 * it has to run first. Get_hit acts only on a part that has a body, which Die_act provides.
 */
#include "combat/Die.hpp"

#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"

namespace {
struct Anchor {
    const char* name;
    float x, y;
};
constexpr Anchor kAnchors[] = {
    {"head_sprite", -0.57f, 0},   {"left arm", 0, 0.49f},        {"left lower arm", 0, 0.49f},
    {"right arm sprite", 0, 0.49f}, {"right lower arm", 0, 0.49f}, {"leg image", 0, 0.6f},
    {"lower leg image", 0, 0.6f}, {"right leg image", 0, 0.6f},  {"right lower leg", 0, 0.6f},
};
}  // namespace

void Die::awake() {
    for (const Anchor& a : kAnchors) {
        joint_x[a.name] = a.x;
        joint_y[a.name] = a.y;
    }
}

ew::Vec2 Die::anchor_for(const std::string& part_name) {
    for (const Anchor& a : kAnchors)
        if (part_name == a.name) return {a.x, a.y};
    // A part missing from the table hinges at its own origin.
    return {0, 0};
}

void Die::Die_act() {
    ew::SceneObject& part = object();
    if (!part.try_get<ew::PhysicsBody>()) part.add<ew::PhysicsBody>();
    if (auto* box = part.try_get<ew::BoxCollider>()) box->set_trigger(false);
    if (auto* circle = part.try_get<ew::CircleCollider>()) circle->set_trigger(false);
    // The torso gets a body and solid colliders but no hinge, as the other parts hang from it
    // directly or through one another.
    if (part.name == "torso_sprite") return;
    // Stays null while the connected part has no body, so that part's Die_act should come first.
    ew::PhysicsBody* to = connect ? connect->try_get<ew::PhysicsBody>() : nullptr;
    joint = &part.add<ew::HingeJoint>(ew::Vec2{joint_x[part.name], joint_y[part.name]}, to);
    if (connect) part.set_parent(connect.get(), true);
}

ew::Vec2 Die::Set_Force() const {
    // A positive world x scale means facing right, so the part flies left, at -40; without a
    // master it flies right.
    const bool faces_right = master && master->transform.lossy_scale().x > 0;
    return faces_right ? ew::Vec2{-40, 0} : ew::Vec2{40, 0};
}

void Die::Get_hit() {
    if (auto* body = object().try_get<ew::PhysicsBody>()) body->set_velocity(Set_Force());
}

void Destroy_blood::start() { start_routine(remove_later()); }

ew::Routine Destroy_blood::remove_later() {
    co_await ew::wait_real(time);
    object().destroy();
}

void Cleaner::on_enable() { start_routine(remove_later()); }

ew::Routine Cleaner::remove_later() {
    co_await ew::wait_real(time);
    object().destroy();
}
