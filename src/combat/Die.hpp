#pragma once
// Death and remains: a body part that comes loose on death, and effects that remove themselves.
#include <map>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace ew {
class HingeJoint;
}

class Die : public ew::Component {
public:
    ew::Ref<ew::SceneObject> connect;  // the part this one hangs from once loose
    ew::Ref<ew::SceneObject> master;   // the fighter; its facing decides where a struck part flies

    void awake() override;
    void Die_act();
    void Get_hit();
    const char* kind() const override { return "Die"; }

    ew::HingeJoint* hinge() const { return joint.get(); }
    static ew::Vec2 anchor_for(const std::string& part_name);

private:
    ew::Vec2 Set_Force() const;
    ew::Ref<ew::HingeJoint> joint;
    std::map<std::string, float> joint_x;
    std::map<std::string, float> joint_y;
};

// Removes its object `time` seconds of real time after the object first appears.
class Destroy_blood : public ew::Component {
public:
    float time = 1.0f;
    void start() override;
    const char* kind() const override { return "Destroy_blood"; }

private:
    ew::Routine remove_later();
};

// Removes its object `time` seconds of real time after each time it becomes active.
class Cleaner : public ew::Component {
public:
    float time = 1.0f;
    void on_enable() override;
    const char* kind() const override { return "Cleaner"; }

private:
    ew::Routine remove_later();
};
