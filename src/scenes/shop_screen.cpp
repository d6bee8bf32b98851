// The shop screen: tabs at the left, the kind's cards in the middle, the figure wearing the
// equipped items at the right; the help and no-money tables over it.
#include "scenes/shop_screen.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "combat/Player_contr.hpp"
#include "combat/weapon_skins_man.hpp"
#include "common/scene_names.hpp"
#include "localisation/Help_txt_templ.hpp"
#include "localisation/No_money_tbl_txt.hpp"
#include "localisation/Start_sc_lang.hpp"
#include "persistence/item_keys.hpp"
#include "persistence/transfer_items.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/render/stage.hpp"
#include "platform/ui/ui_kit.hpp"
#include "scenes/fighter_template.hpp"
#include "scenes/menu_buttons.hpp"
#include "shop/Armor_inv.hpp"
#include "shop/Close_inv.hpp"
#include "shop/Helmets_inv.hpp"
#include "shop/Shop_gold.hpp"
#include "shop/Sword_inv.hpp"
#include "shop/dagger_inv.hpp"
#include "shop/fill_inv.hpp"
#include "shop/names_prices.hpp"
#include "shop/player_armor_show.hpp"
#include "shop/prices.hpp"

namespace {

using namespace ew;
namespace kit = ew::ui;

// --- tuning (canvas units) ---
constexpr Vec2 kShopSize{1840, 1030};
// The gold display at the table's top left.
constexpr Vec2 kGoldAt{110, -30}, kGoldSize{360, 80};
constexpr Vec2 kTab{150, 150};
constexpr Vec2 kTablesSize{1100, 850};
constexpr float kCardHeight = 260;
constexpr Vec2 kPreviewSize{440, 740};
constexpr Vec2 kHelpSize{1200, 700};
constexpr Vec2 kNoMoneySize{1000, 520};
constexpr Vec2 kCardButton{210, 72};
constexpr Vec2 kStagePlace{0, -300};        // world units: the preview's figure, far from the arena
constexpr float kPreviewHalfHeight = 3.8f;  // world units from the middle of the preview to its top

// The parts every card has; the kind's card takes them.
struct CardParts {
    SceneObject& root;
    Image& picture;
    Label& name;
    std::vector<Ref<Label>> lines;
    Label& price;
    Label& buy_txt;
    Label& equip_txt;
    Button& buy;
    Button& equip;
    SceneObject& check;
};

// Picture top left, name and statistic lines beside it, the price under the picture, and at
// the bottom right the buy button over the equip button and the check mark.
CardParts card_layout(SceneObject& container, const std::string& name, int line_count) {
    SceneObject& card = kit::card(container.get<ScrollList>(), name, kCardHeight);
    SceneObject& pic = kit::box(card, "Picture", {160, 160});
    kit::at(pic, {0, 1}, {16, -16});
    Image& picture = pic.add<Image>();
    picture.preserve_aspect = true;
    // The texts reach from the picture to the card's right edge, whatever the card's width, so
    // a long name or a long translation shrinks inside the card instead of running past it.
    auto beside_picture = [&card](const std::string& name, float font, float top, float height) -> Label& {
        Label& l = kit::label(card, name, "", font, TextAlign::left, {0, 0});
        l.object().get<UiRect>().stretch({0, 1}, {1, 1}, 190, -(top + height), 16, top);
        l.wrap = false;
        l.shrink_to_fit = true;
        return l;
    };
    Label& title = beside_picture("Name", 34, 12, 48);
    title.bold = true;
    std::vector<Ref<Label>> lines;
    for (int i = 0; i < line_count; ++i)
        lines.emplace_back(beside_picture("Line " + std::to_string(i + 1), 28, 64 + 36.0f * static_cast<float>(i), 36));
    // The price stops short of the buttons.
    Label& price = kit::label(card, "Price", "", 30, TextAlign::left, {0, 0});
    price.object().get<UiRect>().stretch({0, 0}, {1, 0}, 16, 20, 32 + kCardButton.x, -(20 + 44));
    price.wrap = false;
    price.shrink_to_fit = true;
    price.bold = true;
    price.color = kit::theme().accent;

    SceneObject& check = kit::box(card, "Check", {72, 72});
    kit::at(check, {1, 0}, {-80, 14});
    Image& mark = check.add<Image>();
    mark.sprite = {"sprites/ui/check.svg"};
    mark.preserve_aspect = true;
    // The equip button first, so the buy button over it is drawn on top and hit first.
    Button& equip = kit::text_button(card, "Equip", "Equip", kCardButton);
    kit::at(equip, {1, 0}, {-16, 14});
    Button& buy = kit::text_button(card, "Buy", "Buy", kCardButton);
    kit::at(buy, {1, 0}, {-16, 14});
    return {card, picture, title, std::move(lines), price, scenes::caption_of(buy), scenes::caption_of(equip),
            buy, equip, check};
}

// The parts every kind's card shares, and its two buttons' actions.
void wire_card(Item_card& card, CardParts& p) {
    card.buy_btn_txt = p.buy_txt;
    card.equip_btn_txt = p.equip_txt;
    card.price_txt = p.price;
    card.buy_button = p.buy.object();
    card.equip_btn = p.equip.object();
    card.check_mark = p.check;
    Ref<Item_card> self(card);
    p.buy.on_click.add(card, [self] { if (self) self->Buy(); });
    p.equip.on_click.add(card, [self] { if (self) self->Equip(); });
}

Template sword_card() {
    return [](Scene&, SceneObject* parent) -> SceneObject& {
        CardParts p = card_layout(*parent, "sword", 3);
        auto& c = p.root.add<Sword_inv>();
        wire_card(c, p);
        c.sword_sprite = p.picture;
        c.sword_name = p.name;
        c.damage_txt = p.lines[0];
        c.pierce_txt = p.lines[1];
        c.stamina_txt = p.lines[2];
        return p.root;
    };
}

Template dagger_card() {
    return [](Scene&, SceneObject* parent) -> SceneObject& {
        CardParts p = card_layout(*parent, "dagger", 3);
        auto& c = p.root.add<dagger_inv>();
        wire_card(c, p);
        c.dagger_sprite = p.picture;
        c.dagger_name = p.name;
        c.damage_txt = p.lines[0];
        c.pierce_txt = p.lines[1];
        c.rech_time_txt = p.lines[2];
        return p.root;
    };
}

Template helmet_card() {
    return [](Scene&, SceneObject* parent) -> SceneObject& {
        CardParts p = card_layout(*parent, "helmet", 2);
        auto& c = p.root.add<Helmets_inv>();
        wire_card(c, p);
        c.helmet_sprite = p.picture;
        c.helmet_name = p.name;
        c.armor_txt = p.lines[0];
        c.weight_txt = p.lines[1];
        return p.root;
    };
}

Template armor_card() {
    return [](Scene&, SceneObject* parent) -> SceneObject& {
        CardParts p = card_layout(*parent, "armor", 2);
        auto& c = p.root.add<Armor_inv>();
        wire_card(c, p);
        c.armor_sprite = p.picture;
        c.armor_name = p.name;
        c.armor_txt = p.lines[0];
        c.weight_txt = p.lines[1];
        return p.root;
    };
}

template <std::size_t N>
void copy_keys(std::array<std::string, N>& to, const std::array<std::string_view, N>& from) {
    for (std::size_t i = 0; i < N; ++i) to[i] = std::string(from[i]);
}

// The catalogue's configuration: every kind's item keys and prices.
void configure(names_prices& shop) {
    copy_keys(shop.sword_keys, item_keys::swords);
    copy_keys(shop.dagger_keys, item_keys::daggers);
    copy_keys(shop.helmet_keys, item_keys::helmets);
    copy_keys(shop.armor_keys, item_keys::armours);
    shop.sword_prices.assign(shop_prices::swords.begin(), shop_prices::swords.end());
    shop.dagger_prices.assign(shop_prices::daggers.begin(), shop_prices::daggers.end());
    shop.helmet_prices.assign(shop_prices::helmets.begin(), shop_prices::helmets.end());
    shop.armor_prices.assign(shop_prices::armours.begin(), shop_prices::armours.end());
}

// A help table over the shop, opened by a page's help button. Its text comes from the
// language each time it opens; its title is the caption of the button that opened it.
using Add_help = Help_txt_templ& (*)(SceneObject&);
template <class T>
Help_txt_templ& add_help(SceneObject& o) { return o.add<T>(); }

struct HelpTable {
    kit::Modal m;
    Label& close;
};

HelpTable help_table(SceneObject& canvas, const std::string& name, Add_help add, Start_sc_lang& lang,
                     AudioSource& click, const SceneObject& logic) {
    kit::Modal m = kit::modal_table(canvas, name, "", kHelpSize);
    m.panel.object().set_active(false);
    Help_txt_templ& help = add(m.panel.object());
    help.lang = lang;
    Label& text = kit::label(m.body, "help_txt", "", 36, TextAlign::center, {1100, 430});
    text.shrink_to_fit = true;
    help.help_txt = text;
    Ref<Panel> panel(m.panel);
    Label& close = scenes::caption_of(scenes::clicking_button(m.body, "Close", "Close", {420, 100}, click, logic,
                                                              [panel] { if (panel) panel->close(); }));
    return {m, close};
}

// The figure wearing the equipped items, on a stage of its own seen through the preview.
player_armor_show& add_preview(SceneObject& view, SceneObject& logic) {
    Scene& s = view.scene();
    SceneObject& stage = s.create("shop_stage", &view);
    stage.add<Stage>();
    stage.transform.set_position(kStagePlace);
    scenes::FighterSpec spec;
    spec.name = "shop_figure";  // never "bone_player": the figure is no fighter
    spec.look = scenes::FighterLook::player;
    spec.add_fighter = [](SceneObject& root) -> Player_contr& { return root.add<Player_contr>(); };
    SceneObject& figure = s.instantiate(scenes::fighter_template(spec), &stage);
    figure.get<PhysicsBody>().set_type(BodyType::Static);  // it stands where it is put
    Player_contr& f = figure.get<Player_contr>();

    StageView& sv = view.add<StageView>();
    sv.stage = stage;
    sv.offset = {0.9f, scenes::kBodyHeight / 2};
    sv.ortho_size = kPreviewHalfHeight;

    auto& show = view.add<player_armor_show>();
    show.trans_scr = logic.get<transfer_items>();
    show.weapon_scr = require<weapon_skins_man>(s, scene_names::weapon_images, "the shop's preview");
    show.sword_sprite = f.sword_skin;
    show.helmet_sprite = f.helmet_skin;
    show.armor_sprite = f.armor_skin;
    if (SceneObject* hand = f.dagger_container.get()) {
        SpriteSlot& dagger = hand->get<SpriteSlot>();
        dagger.set_enabled(true);  // the fighter shows it only while throwing; the preview always
        show.dagger_sprite = dagger;
    }
    return show;
}

// One kind's page of the shop and where its parts go.
struct Page {
    const char* name;
    const char* tab_picture;
    Ref<SceneObject> Close_inv::*table;
    Ref<SceneObject> fill_inv::*container;
    Template fill_inv::*card_template;
    Template (*card)();
    Ref<Label> Start_sc_lang::*help_caption;
    const char* help_name;
    Add_help help;
};

const std::array<Page, 4> kPages{{
    {"swords", "sprites/equipment/swords/sword_05.svg", &Close_inv::swords, &fill_inv::spawn_pos,
     &fill_inv::swords_tbl_template, sword_card, &Start_sc_lang::sword_help_btn_txt, "swords_help_tbl",
     add_help<Swords_help_txt>},
    {"daggers", "sprites/equipment/daggers/dagger_03.svg", &Close_inv::daggers, &fill_inv::spawn_dag_pos,
     &fill_inv::dagger_tbl_template, dagger_card, &Start_sc_lang::dagger_help_btn_txt, "daggers_help_tbl",
     add_help<Daggers_help_txt>},
    {"helmets", "sprites/equipment/helmets/helmet_05.svg", &Close_inv::helmets, &fill_inv::spawn_helm_pos,
     &fill_inv::helmets_tbl_template, helmet_card, &Start_sc_lang::helemets_help_btn_txt, "helmets_help_tbl",
     add_help<Helmets_help_txt>},
    {"armor", "sprites/equipment/armours/armour_05.svg", &Close_inv::armor, &fill_inv::spawn_armor_pos,
     &fill_inv::armor_tbl_template, armor_card, &Start_sc_lang::armor_help_btn_txt, "armor_help_tbl",
     add_help<Armor_help_txt>},
}};

}  // namespace

namespace scenes {

ShopScreen build_shop_screen(SceneObject& canvas, SceneObject& logic, AudioSource& click) {
    Start_sc_lang& lang = logic.get<Start_sc_lang>();
    transfer_items& trans = logic.get<transfer_items>();
    auto button = [&](SceneObject& parent, const std::string& name, const std::string& text, Vec2 size,
                      std::function<void()> act) -> Button& {
        return clicking_button(parent, name, text, size, click, logic, std::move(act));
    };

    kit::Modal m = kit::modal_table(canvas, "inventory", "Armoury", kShopSize);
    SceneObject& screen = m.panel.object();
    SceneObject& table = m.table;
    auto& shop = logic.add<names_prices>();
    configure(shop);
    shop.lang = lang;
    shop.trans_scr = trans;
    auto& factory = screen.add<fill_inv>();
    shop.fill_scr = factory;
    auto& closer = screen.add<Close_inv>();
    closer.inventory = screen;
    Ref<Close_inv> close_ref(closer);
    // Escape, pad B and the cross close it as the close button does, back to the sword page.
    m.panel.on_close.add(closer, [close_ref] { if (close_ref) close_ref->Close(); });

    // The gold at the top left, as on the menu, so a purchase shows what it took.
    SceneObject& gold = kit::box(table, "Gold", kGoldSize);
    kit::at(gold, {0, 1}, kGoldAt);
    SceneObject& coin = kit::box(gold, "Icon", {70, 70});
    kit::at(coin, {0, 0.5f});
    Image& coin_img = coin.add<Image>();
    coin_img.sprite = {"sprites/ui/gold_icon.svg"};
    coin_img.preserve_aspect = true;
    Label& amount = kit::label(gold, "Amount", "0", 50, TextAlign::left, {280, 70});
    kit::at(amount, {1, 0.5f});
    amount.bold = true;
    amount.color = kit::theme().accent;
    auto& gold_view = gold.add<Shop_gold>();
    gold_view.trans_scr = trans;
    gold_view.gold_show = amount;

    // Tabs at the left, the pages beside them: each a list of cards and its help button.
    SceneObject& tabs = kit::box(table, "Tabs", {kTab.x, 4 * kTab.y + 3 * 24});
    kit::at(tabs, {0, 1}, {40, -140});
    SceneObject& tab_items = kit::column(tabs, "Items", 24).object();
    SceneObject& pages = kit::box(table, "Pages", kTablesSize);
    kit::at(pages, {0, 1}, {220, -140});
    std::vector<Ref<SceneObject>> page_objects;
    for (const Page& p : kPages) {
        SceneObject& page = kit::fill(pages, p.name);
        page.set_active(page_objects.empty());  // the sword page first
        ScrollList& list = kit::card_list(page, "cards", {kTablesSize.x, kTablesSize.y - 110}, 2);
        kit::at(list, {0.5f, 1});
        closer.*p.table = page;
        factory.*p.container = list.object();
        factory.*p.card_template = p.card();
        page_objects.emplace_back(page);
    }
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        Button& tab = button(tab_items, std::string(kPages[i].name) + "_tab", "", kTab, [page_objects, i] {
            for (std::size_t j = 0; j < page_objects.size(); ++j)
                if (SceneObject* o = page_objects[j].get()) o->set_active(j == i);
        });
        SceneObject& pic = kit::fill(tab.object(), "Picture", 18);
        Image& img = pic.add<Image>();
        img.sprite = {kPages[i].tab_picture};
        img.preserve_aspect = true;
    }

    // The figure at the right, the close button under it.
    SceneObject& preview = kit::box(table, "preview", kPreviewSize);
    kit::at(preview, {1, 1}, {-40, -140});
    preview.add<Image>().color = kit::theme().card;
    shop.show_inv_scr = add_preview(kit::fill(preview, "view", 10), logic);
    Button& close = button(table, "close_inv_btn", "Close", {kPreviewSize.x, 96}, [close_ref] {
        if (close_ref) close_ref->Close();
    });
    kit::at(close, {1, 0}, {-40, 34});
    lang.close_inv_btn = caption_of(close);
    screen.set_active(false);

    // Over the shop: each page's help table, then the no-money table.
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        const Page& p = kPages[i];
        HelpTable help = help_table(canvas, p.help_name, p.help, lang, click, logic);
        Ref<SceneObject> help_obj(help.m.panel.object());
        Ref<Label> title(help.m.title), close_label(help.close);
        Button& open = button(*page_objects[i], "help_btn", "Help", {300, 90}, [help_obj] {
            if (help_obj) help_obj->set_active(true);
        });
        kit::at(open, {0, 0});
        lang.*p.help_caption = caption_of(open);
        // The table's title is the button's caption, its close label the language's "close".
        Ref<Label> caption(caption_of(open));
        Ref<Start_sc_lang> words(lang);
        open.on_click.add(logic, [title, caption, close_label, words] {
            if (title && caption) title->text = caption->text;
            if (close_label && words && !words->close.empty()) close_label->text = words->close;
        });
    }
    kit::Modal no_money = kit::modal_table(canvas, "no_money_tbl", "", kNoMoneySize);
    no_money.panel.object().set_active(false);
    Label& text = kit::label(no_money.body, "no_money_txt", "Not enough gold", 44, TextAlign::center, {900, 240});
    lang.no_money_txt = text;
    Ref<Panel> no_money_panel(no_money.panel);
    Label& ok = caption_of(button(no_money.body, "Close", "Close", {420, 100}, [no_money_panel] {
        if (no_money_panel) no_money_panel->close();
    }));
    auto& texts = no_money.panel.object().add<No_money_tbl_txt>();
    texts.lang = lang;
    texts.close_btn = ok;
    shop.no_money_msg = no_money.panel.object();
    return {screen, m.title};
}

SceneObject& build_shop_gold_spot(SceneObject& overlay) {
    // A frame centred as the shop's table is lies exactly over it, on every screen shape.
    SceneObject& frame = kit::box(overlay, "shop_gold_frame", kShopSize);
    SceneObject& spot = kit::box(frame, "shop_money_spawn_pos", {400, 80});
    kit::at(spot, {0, 1}, {kGoldAt.x + 20, kGoldAt.y - kGoldSize.y - 10});
    return spot;
}

}  // namespace scenes
