/*
 * The base class fills the label on enable, and the subclasses differ just in the field of
 * Start_sc_lang they hand over. Since the text is fetched through the link at that moment, a panel
 * that is already open keeps its old text until it is enabled again.
 */
#pragma once
// The shop's four help panels: each shows its message from Start_sc_lang every time it opens, so
// a language chosen meanwhile shows at once.
#include <string>

#include "localisation/Start_sc_lang.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

// Abstract: a further panel derives from it and overrides message and message_key, and needs no
// on_enable of its own.
class Help_txt_templ : public ew::Component {
public:
    // Both links are optional; with either one missing the label keeps the text it had.
    ew::Ref<Start_sc_lang> lang;
    ew::Ref<ew::Label> help_txt;

    void on_enable() override;
    void dump(ew::DumpWriter& out) const override;

protected:
    // Returns a reference into the given text object, so it must not refer to a temporary string.
    virtual const std::string& message(const Start_sc_lang& l) const = 0;
    // The field's name as the dump shows it; keep it in step with the field returned by message.
    virtual const char* message_key() const = 0;
};

class Swords_help_txt : public Help_txt_templ {
public:
    const char* kind() const override { return "Swords_help_txt"; }

protected:
    const std::string& message(const Start_sc_lang& l) const override { return l.swords_help_msg; }
    const char* message_key() const override { return "swords_help_msg"; }
};

class Daggers_help_txt : public Help_txt_templ {
public:
    const char* kind() const override { return "Daggers_help_txt"; }

protected:
    const std::string& message(const Start_sc_lang& l) const override { return l.daggers_help_msg; }
    const char* message_key() const override { return "daggers_help_msg"; }
};

class Armor_help_txt : public Help_txt_templ {
public:
    const char* kind() const override { return "Armor_help_txt"; }

protected:
    const std::string& message(const Start_sc_lang& l) const override { return l.armor_help_msg; }
    const char* message_key() const override { return "armor_help_msg"; }
};

class Helmets_help_txt : public Help_txt_templ {
public:
    const char* kind() const override { return "Helmets_help_txt"; }

protected:
    const std::string& message(const Start_sc_lang& l) const override { return l.helmets_help_msg; }
    const char* message_key() const override { return "helmets_help_msg"; }
};
