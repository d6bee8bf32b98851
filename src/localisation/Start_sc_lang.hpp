#pragma once
// The start scene's texts: picks the language file from the stored choice, writes the scene's
// labels at once and keeps the other texts for the components that build theirs later (shop
// cards and names, help and rating panels, battle set-up dialog). Offers the nine language
// choices and shows the selection table at the very first start.
#include <span>
#include <string>
#include <vector>

#include "localisation/lang_file.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"

namespace ew {
class SceneObject;
}

class Start_sc_lang : public ew::Component {
public:
    using LabelRef = ew::Ref<ew::Label>;

    ew::Ref<ew::SceneObject> select_lang_tbl;
    // The nine file names; position = stored "lang" index.
    std::vector<std::string> Lang = lang_file::file_names();

    // --- labels of the start scene, written as soon as a file is loaded ---
    LabelRef to_battle, inventory, options, tutorial, more_games, quit, loading_txt, music_vol, sound_vol,
        credits, language;
    LabelRef close_options_btn, close_inv_btn;  // both from "close"
    LabelRef no_money_txt;
    LabelRef no_adsToggle_txt;  // from "noPersAds"
    LabelRef swap_btns_txt;     // the options' switch that swaps the two block buttons
    // credits panel
    LabelRef design_prod_txt, armor_design_txt, sword_design_txt, music_txt, sounds_txt, animation_sys_txt,
        blood_gush_txt, background_txt, UI_txt, control_btns;
    // the shop's four help buttons, all from "help_btn"
    LabelRef sword_help_btn_txt, dagger_help_btn_txt, armor_help_btn_txt, helemets_help_btn_txt;
    // one-time notice
    LabelRef warning_header, warning_txt;
    LabelRef difficulty_txt;  // from "difficulty"
    LabelRef rate_opt_txt;    // the options' rating button: set to rate_txt after every load

    // --- strings kept for other components ---
    // Each keeps its value until a load supplies a new one. An entry without a "name" attribute
    // makes it empty, which its users show as nothing.
    // shop cards; `none` names the empty helmet and armour slot
    std::string damage, armor_piercing, price, buy_txt, equip_txt, rech_time, armor, weight, none;
    // sword names by item index
    std::string s_rusty_name, s_simple_name, s_nordic_name, s_falsh_name, s_chin_name, s_serg_name, s_curv_name,
        s_rapier_name, s_sabre_name, s_knight_name, s_kat_name, s_rapier_of_name, s_heavy_name, s_esp_name,
        s_ork_name, s_elf_name, s_baron_name, s_dark_name, s_death_name, s_doom_name, s_demon_name, s_light_name,
        s_l_saber_gr_name, s_l_saber_red_name;
    // dagger names by item index
    std::string d_knife_name, d_b_knife_name, d_curv_name, d_sold_name, d_of_name, d_velm_name, d_stilet_name,
        d_surik_name, d_axe_name, d_h_axe_name, d_knight_name, d_ork_name, d_elf_name, d_dec_name, d_gold_name,
        d_run_name, d_dark_name, d_flame_name;
    // helmet names, item 1 upwards
    std::string h_band_name, h_leather_name, h_serg_name, h_elf_name, h_legion_name, h_offic_name, h_sam_name,
        h_baron_name, h_crus_name, h_shadow_name, h_lord_name, h_dem_name;
    // armour names, item 1 upwards
    std::string ar_kimono_name, ar_leather_name, ar_serg_name, ar_elf_name, ar_legion_name, ar_offic_name,
        ar_sam_name, ar_chain_name, ar_crus_name, ar_shadow_name, ar_lord_name, ar_demon_name;
    // shop help panels
    std::string swords_help_msg, daggers_help_msg, armor_help_msg, helmets_help_msg;
    // rating prompt
    std::string rate_txt, never_txt, later_txt, rate_offer_txt;
    std::string stamina_price;
    // battle set-up dialog; `close` also labels the other dialogs' close buttons
    std::string battle_mode, levels_mode, survival_mode, cont, level, reward, enemies, cur_score, high_score;
    std::string close;

    // The difficulty names in file order; position i names difficulty index i.
    const std::vector<std::string>& _diffNames() const { return diff_names; }
    void _diffNames(std::vector<std::string> names) { diff_names = std::move(names); }

    // Language choices, for the selection table's buttons: each stores its index under "lang"
    // and loads that file at once.
    void Russian();
    void Ukranian();
    void English();
    void Deutsch();
    void Turkish();
    void French();
    void Polish();
    void Portugese();
    void Espanol();

    // The stored language, or the selection table when none was ever chosen.
    void awake() override;

    const char* kind() const override { return "Start_sc_lang"; }
    void dump(ew::DumpWriter& out) const override;

    // The keys in the order they are tried (127).
    static std::span<const lang_file::Target<Start_sc_lang>> keys();

private:
    void Choose(int index);
    void Load_text();

    std::vector<std::string> diff_names;
    std::string loaded_file;  // for the dump; empty until a load succeeded
};
