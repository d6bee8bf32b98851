#pragma once
// Everything game code needs from the physics layer.
#include "platform/physics/box_collider.hpp"
#include "platform/physics/circle_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_world.hpp"
