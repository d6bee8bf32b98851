/*
 * Fills the start scene with the words of one language. awake goes to Load_text when a choice is
 * stored and otherwise shows the selection table; the nine language methods pass through Choose
 * into the same Load_text. Load_text gets the file's entries from lang_file and lets the rows of
 * keys() direct them to labels, to string fields or to the list of difficulty names. The strings
 * are only held here, so a component that has copied one must read it again after another language
 * is loaded.
 */
#include "localisation/Start_sc_lang.hpp"

#include <array>

#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/scene_object.hpp"
#include "persistence/settings_keys.hpp"
#include "platform/store/settings_store.hpp"

namespace {

using S = Start_sc_lang;
using T = lang_file::Target<S>;
using LabelField = S::LabelRef S::*;

// Builds a row that writes a single label. The other three label slots stay null member pointers,
// and so do text and appends, so apply passes over them.
constexpr T label(std::string_view key, LabelField f) { return T{key, {f}}; }
// Builds a row that fills a string field and no label. The empty braces have to stay, because the
// string pointer is the third member of Target. f names a field rather than an address; apply
// joins it to the loader it is given.
constexpr T text(std::string_view key, std::string S::*f) { return T{key, {}, f}; }

}  // namespace

// The table is built at the first call and has static storage, so the returned span stays valid.
// Its rows hold member pointers, which lets one table serve every instance.
std::span<const lang_file::Target<Start_sc_lang>> Start_sc_lang::keys() {
    // A new key needs a row and a larger size: too many rows do not compile, while too few leave
    // rows at the end with an empty key and no destination. Keys must stay distinct, since apply
    // stops at the first match and would never reach a second row. That is why "close" lists two
    // labels and a string in one row, and "help_btn" uses all four label slots.
    static const std::array<T, 127> table = {{
        // start-scene labels
        label("to_battle", &S::to_battle),
        label("inventory", &S::inventory),
        label("options", &S::options),
        label("tutorial", &S::tutorial),
        label("more_games", &S::more_games),
        label("quit", &S::quit),
        label("loading_txt", &S::loading_txt),
        label("music_vol", &S::music_vol),
        label("sound_vol", &S::sound_vol),
        label("credits", &S::credits),
        label("language", &S::language),
        T{"close", {&S::close_options_btn, &S::close_inv_btn}, &S::close},
        label("no_money_txt", &S::no_money_txt),
        label("noPersAds", &S::no_adsToggle_txt),
        label("swap_btns_txt", &S::swap_btns_txt),
        // shop card words
        text("damage", &S::damage),
        text("armor_piercing", &S::armor_piercing),
        text("price", &S::price),
        text("buy_txt", &S::buy_txt),
        text("equip_txt", &S::equip_txt),
        text("rech_time", &S::rech_time),
        text("armor", &S::armor),
        text("weight", &S::weight),
        text("none", &S::none),
        // credits panel
        label("design_prod_txt", &S::design_prod_txt),
        label("armor_design_txt", &S::armor_design_txt),
        label("sword_design_txt", &S::sword_design_txt),
        label("music_txt", &S::music_txt),
        label("sounds_txt", &S::sounds_txt),
        label("animation_sys_txt", &S::animation_sys_txt),
        label("blood_gush_txt", &S::blood_gush_txt),
        label("background_txt", &S::background_txt),
        label("UI_txt", &S::UI_txt),
        label("control_btns", &S::control_btns),
        // swords
        text("s_rusty_name", &S::s_rusty_name),
        text("s_simple_name", &S::s_simple_name),
        text("s_nordic_name", &S::s_nordic_name),
        text("s_falsh_name", &S::s_falsh_name),
        text("s_chin_name", &S::s_chin_name),
        text("s_serg_name", &S::s_serg_name),
        text("s_curv_name", &S::s_curv_name),
        text("s_rapier_name", &S::s_rapier_name),
        text("s_sabre_name", &S::s_sabre_name),
        text("s_knight_name", &S::s_knight_name),
        text("s_kat_name", &S::s_kat_name),
        text("s_rapier_of_name", &S::s_rapier_of_name),
        text("s_heavy_name", &S::s_heavy_name),
        text("s_esp_name", &S::s_esp_name),
        text("s_ork_name", &S::s_ork_name),
        text("s_elf_name", &S::s_elf_name),
        text("s_baron_name", &S::s_baron_name),
        text("s_dark_name", &S::s_dark_name),
        text("s_death_name", &S::s_death_name),
        text("s_doom_name", &S::s_doom_name),
        text("s_demon_name", &S::s_demon_name),
        text("s_light_name", &S::s_light_name),
        text("s_l_saber_gr_name", &S::s_l_saber_gr_name),
        text("s_l_saber_red_name", &S::s_l_saber_red_name),
        // daggers
        text("d_knife_name", &S::d_knife_name),
        text("d_b_knife_name", &S::d_b_knife_name),
        text("d_curv_name", &S::d_curv_name),
        text("d_sold_name", &S::d_sold_name),
        text("d_of_name", &S::d_of_name),
        text("d_velm_name", &S::d_velm_name),
        text("d_stilet_name", &S::d_stilet_name),
        text("d_surik_name", &S::d_surik_name),
        text("d_axe_name", &S::d_axe_name),
        text("d_h_axe_name", &S::d_h_axe_name),
        text("d_knight_name", &S::d_knight_name),
        text("d_ork_name", &S::d_ork_name),
        text("d_elf_name", &S::d_elf_name),
        text("d_dec_name", &S::d_dec_name),
        text("d_gold_name", &S::d_gold_name),
        text("d_run_name", &S::d_run_name),
        text("d_dark_name", &S::d_dark_name),
        text("d_flame_name", &S::d_flame_name),
        // helmets
        text("h_band_name", &S::h_band_name),
        text("h_leather_name", &S::h_leather_name),
        text("h_serg_name", &S::h_serg_name),
        text("h_elf_name", &S::h_elf_name),
        text("h_legion_name", &S::h_legion_name),
        text("h_offic_name", &S::h_offic_name),
        text("h_sam_name", &S::h_sam_name),
        text("h_baron_name", &S::h_baron_name),
        text("h_crus_name", &S::h_crus_name),
        text("h_shadow_name", &S::h_shadow_name),
        text("h_lord_name", &S::h_lord_name),
        text("h_dem_name", &S::h_dem_name),
        // armours
        text("ar_kimono_name", &S::ar_kimono_name),
        text("ar_leather_name", &S::ar_leather_name),
        text("ar_serg_name", &S::ar_serg_name),
        text("ar_elf_name", &S::ar_elf_name),
        text("ar_legion_name", &S::ar_legion_name),
        text("ar_offic_name", &S::ar_offic_name),
        text("ar_sam_name", &S::ar_sam_name),
        text("ar_chain_name", &S::ar_chain_name),
        text("ar_crus_name", &S::ar_crus_name),
        text("ar_shadow_name", &S::ar_shadow_name),
        text("ar_lord_name", &S::ar_lord_name),
        text("ar_demon_name", &S::ar_demon_name),
        // shop help
        T{"help_btn", {&S::sword_help_btn_txt, &S::dagger_help_btn_txt, &S::armor_help_btn_txt,
                       &S::helemets_help_btn_txt}},
        text("swords_help_msg", &S::swords_help_msg),
        text("daggers_help_msg", &S::daggers_help_msg),
        text("armor_help_msg", &S::armor_help_msg),
        text("helmets_help_msg", &S::helmets_help_msg),
        // one-time notice
        label("warning_header", &S::warning_header),
        label("warning_txt", &S::warning_txt),
        // rating prompt
        text("rate_txt", &S::rate_txt),
        text("never_txt", &S::never_txt),
        text("later_txt", &S::later_txt),
        text("rate_offer_txt", &S::rate_offer_txt),
        // difficulty: each name appends, in file order
        label("difficulty", &S::difficulty_txt),
        T{"very_easy", {}, nullptr, &S::diff_names},
        T{"easy", {}, nullptr, &S::diff_names},
        T{"normal", {}, nullptr, &S::diff_names},
        T{"hard", {}, nullptr, &S::diff_names},
        T{"insane", {}, nullptr, &S::diff_names},
        text("stamina_price", &S::stamina_price),
        // battle set-up dialog
        text("battle_mode", &S::battle_mode),
        text("levels_mode", &S::levels_mode),
        text("survival_mode", &S::survival_mode),
        text("cont", &S::cont),
        text("level", &S::level),
        text("reward", &S::reward),
        text("enemies", &S::enemies),
        text("cur_score", &S::cur_score),
        text("high_score", &S::high_score),
    }};
    return table;
}

// Once a stored choice is reported the selection table is left alone, even if loading that
// language then fails and the scene keeps the texts it had.
void Start_sc_lang::awake() {
    if (settings_keys::has(app().store(), settings_keys::lang)) {
        Load_text();
    } else if (ew::SceneObject* tbl = select_lang_tbl.get()) {
        // Nothing in this class switches the table off again. When the table is not linked, awake
        // does nothing here and no language is loaded until a language method is called.
        tbl->set_active(true);
    }
}

void Start_sc_lang::Load_text() {
    const int index = settings_keys::get(app().store(), settings_keys::lang);
    const auto entries = lang_file::read(app().assets(), Lang, index, "Start_sc_lang");
    // Leaving before anything is touched keeps labels, strings, difficulty names and loaded_file
    // together on the last language that did load.
    if (!entries) return;
    // The difficulty rows append, so without this a second load of five names would leave ten,
    // with positions 0 to 4 still in the old language. Positions follow the file: one that holds
    // very_easy, normal, hard and insane but no easy puts "normal" at 1 instead of 2.
    diff_names.clear();
    lang_file::apply(*this, keys(), *entries);
    // Has to follow apply, which fills rate_txt. The label has no row of its own, so if the file
    // lacks the key it gets the value rate_txt already had.
    if (ew::Label* l = rate_opt_txt.get()) l->text = rate_txt;
    // The index needs no check here, because read has already accepted it against this same list.
    loaded_file = Lang[index];
}

// The index is stored first because Load_text takes it from the settings, not from a parameter.
// The choice therefore stays stored even when its file fails to load, and the next awake tries
// that file again.
void Start_sc_lang::Choose(int index) {
    settings_keys::set(app().store(), settings_keys::lang, index);
    Load_text();
}

// Each number is a position in lang_file::kFileNames and must move with it. With the default list,
// English stores 2, Lang[2] is "EN" and the resource read is "Lang/EN". Reordering would also
// change what an index stored earlier stands for.
void Start_sc_lang::Russian() { Choose(0); }
void Start_sc_lang::Ukranian() { Choose(1); }
void Start_sc_lang::English() { Choose(2); }
void Start_sc_lang::Deutsch() { Choose(3); }
void Start_sc_lang::Turkish() { Choose(4); }
void Start_sc_lang::French() { Choose(5); }
void Start_sc_lang::Polish() { Choose(6); }
void Start_sc_lang::Portugese() { Choose(7); }
void Start_sc_lang::Espanol() { Choose(8); }

void Start_sc_lang::dump(ew::DumpWriter& out) const {
    out.field("lang_file", loaded_file);
    std::string names;
    // The separator goes in front of a name once there is text before it, so "a" and "b" come out
    // as "a, b" with nothing trailing.
    for (const auto& n : diff_names) names += (names.empty() ? "" : ", ") + n;
    out.field("diff_names", names);
}
