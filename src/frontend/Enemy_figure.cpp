/*
 * Equips the figure on enable, then switches off gravity if it has a body.
 */
#include "frontend/Enemy_figure.hpp"

#include "platform/physics/physics_body.hpp"

void Enemy_figure::on_enable() {
    Set_sword_param();
    if (ew::PhysicsBody* body = rb.get()) body->set_gravity_scale(0.0f);
}
