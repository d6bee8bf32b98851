/*
 * A shared base does the work on enable, and each subclass only tells it which text to use,
 * through message and message_key. message returns a reference into the Text_manager it is given,
 * so the text is looked up when the panel opens and no copy is held in the panel. Stamina_tut
 * alone adds a link and a frame step of its own.
 */
#pragma once
// The tutorial panels of the battle scene. Each shows its one message from Text_manager every
// time it becomes active; the stamina panel also keeps the human fighter's stamina below 90.
#include <string>

#include "localisation/Text_manager.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

// A forward declaration is enough, because just a Ref to the fighter is held here; the source file
// includes the full class to reach its stamina.
class Player_contr;

// A new panel needs overrides of both message and message_key, since the class stays abstract
// without them; on_enable and dump can be inherited unchanged.
class Battle_tutorial : public ew::Component {
public:
    // If this or the label is not linked, on_enable leaves the label's text as it is.
    ew::Ref<Text_manager> text;
    ew::Ref<ew::Label> help_txt;

    void on_enable() override;
    void dump(ew::DumpWriter& out) const override;

protected:
    // The field of Text_manager this panel shows, and its name for the dump.
    virtual const std::string& message(const Text_manager& t) const = 0;
    // Must name the same field that message returns. Nothing checks the pair, so change both
    // together, or the dump reports a text that is not on screen.
    virtual const char* message_key() const = 0;
};

class Move_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Move_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.move_help_msg; }
    const char* message_key() const override { return "move_help_msg"; }
};

class Attack_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Attack_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.attack_help_msg; }
    const char* message_key() const override { return "attack_help_msg"; }
};

// The two block panels read separate fields, so each button can be explained in its own words.
class Upper_block_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Upper_block_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.upper_block_help_msg; }
    const char* message_key() const override { return "upper_block_help_msg"; }
};

class Lower_block_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Lower_block_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.lower_block_help_msg; }
    const char* message_key() const override { return "lower_block_help_msg"; }
};

class Kick_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Kick_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.kick_help_msg; }
    const char* message_key() const override { return "kick_help_msg"; }
};

class Throw_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Throw_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.throw_help_msg; }
    const char* message_key() const override { return "throw_help_msg"; }
};

class Bars_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "Bars_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.bars_help_msg; }
    const char* message_key() const override { return "bars_help_msg"; }
};

// While shown, the stamina bar keeps emptying: stamina that reaches 90 drops to 0 the same frame.
class Stamina_tut : public Battle_tutorial {
public:
    // The human fighter (the scene links its Player_input).
    ew::Ref<Player_contr> player_scr;

    // Adds to the base instead of replacing it: the message is still written by the inherited
    // on_enable.
    void update() override;
    const char* kind() const override { return "Stamina_tut"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.stamina_help; }
    // This field has no "_msg" ending, unlike those of the other panels, and the key follows the
    // field.
    const char* message_key() const override { return "stamina_help"; }
};

class End_tutorial : public Battle_tutorial {
public:
    const char* kind() const override { return "End_tutorial"; }

protected:
    const std::string& message(const Text_manager& t) const override { return t.end_help_msg; }
    const char* message_key() const override { return "end_help_msg"; }
};
