#pragma once
// What the four item cards share: the catalogue and texts they read, the item number, the buy
// and equip buttons with their labels, the price line and the check mark of the equipped item.
// Each card fills itself every time it becomes active (its table is shown), so names and words
// follow the language of that moment.
#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/controls.hpp"
#include "shop/names_prices.hpp"

class weapon_skins_man;
class Start_sc_lang;
class transfer_items;

class Item_card : public ew::Component {
public:
    int num = 0;  // item index; set by the card factory before the card first wakes
    ew::Ref<ew::Label> buy_btn_txt;
    ew::Ref<ew::Label> equip_btn_txt;
    ew::Ref<ew::Label> price_txt;
    ew::Ref<ew::SceneObject> buy_button;
    ew::Ref<ew::SceneObject> equip_btn;
    ew::Ref<ew::SceneObject> check_mark;

    virtual Item_kind item_kind() const = 0;

    // The buy button's action: the catalogue's purchase, then the click (also when short of gold).
    void Buy();
    // The equip button's action: the catalogue's equip, then the click.
    void Equip();
    // Buy shown until the item is owned; the equipped item shows the check mark, every other
    // owned item its equip button, an item not owned none of the two.
    void Set_buttons();
    void Set_num(int n) { num = n; }
    // The picture and every text of item `num`.
    void Set_data();

    void awake() override;
    void on_enable() override;
    void dump(ew::DumpWriter& out) const override;

protected:
    // The kind's own picture, name and statistic lines.
    virtual void Fill_item(const weapon_skins_man& arsenal, const Start_sc_lang& words, std::size_t n) = 0;
    const names_prices* catalogue() const { return names_price.get(); }
    // "word" + separator + value, as the card lines read.
    static std::string line(const std::string& word, const char* separator, float value);

private:
    ew::Ref<weapon_skins_man> weapon_params;
    ew::Ref<Start_sc_lang> lang;
    ew::Ref<names_prices> names_price;
    ew::Ref<transfer_items> trans_script;
    ew::Ref<ew::AudioSource> button_sound;
};
