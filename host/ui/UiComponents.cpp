/*
 * Connects template data to the UI widgets and gives sprites their loaders. Each Bind function
 * starts from the widget's current state, lets the ComponentBinding overwrite what the data names,
 * and hands the result back through setters or public fields, so values the data leaves out keep
 * their defaults. RegisterUiComponents ties type names to these binders, and RegisterSpriteLoaders
 * teaches Assets to find SVG files under several roots. Order matters inside a binder: references
 * and limits go in before the value that depends on them, and initial values use the setters that
 * raise no change event.
 */
#include "host/ui/UiComponents.h"

#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Json.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace Host::Ui {

// Takes a string that Color::Parse understands or an array of three or four numbers. With three
// the alpha is 1, so [1, 0.5, 0] is opaque. Array numbers are stored as they are, without a range
// check here. Other shapes throw, and so does a string that does not parse, with the text in the
// message.
void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        auto parsed = Color::Parse(j.get<std::string>());
        if (!parsed)
            throw std::invalid_argument("not a colour: " + j.get<std::string>());
        c = *parsed;
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
             j.size() == 4 ? j[3].get<float>() : 1.0f};
        return;
    }
    throw std::invalid_argument("a colour is \"#RRGGBBAA\", a name or [r, g, b, a]");
}

// Has to stand in the enum's own namespace, where the JSON library looks the conversion up by
// argument type. A string that matches no pair does not throw: the library falls back to the first
// pair, here UpperLeft, so moving another pair to the front changes that fallback.
NLOHMANN_JSON_SERIALIZE_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                                          {TextAnchor::UpperCenter, "UpperCenter"},
                                          {TextAnchor::UpperRight, "UpperRight"},
                                          {TextAnchor::MiddleLeft, "MiddleLeft"},
                                          {TextAnchor::MiddleCenter, "MiddleCenter"},
                                          {TextAnchor::MiddleRight, "MiddleRight"},
                                          {TextAnchor::LowerLeft, "LowerLeft"},
                                          {TextAnchor::LowerCenter, "LowerCenter"},
                                          {TextAnchor::LowerRight, "LowerRight"}})

namespace {

// Properties read into a local and passed to the widget's setter.
template <class V, class Get, class Set>
void Field(ComponentBinding& b, std::string_view key, Get get, Set set) {
    V value = get();
    V before = value;
    b.Property(key, value);
    if (!(value == before))
        set(value);
}

// Shared by Image and Text, the drawn widgets, which call it before reading their own properties.
void BindGraphic(Graphic& g, ComponentBinding& b) {
    Field<Color>(
        b, "color", [&] { return g.color(); }, [&](const Color& c) { g.SetColor(c); });
    Field<bool>(
        b, "raycastTarget", [&] { return g.raycastTarget(); }, [&](bool v) { g.SetRaycastTarget(v); });
}

// Shared start of the interactive widgets' binders. A target graphic that the data does not
// resolve stays null here and leaves the present one in place, rather than clearing it.
void BindSelectable(Selectable& s, ComponentBinding& b) {
    Field<bool>(
        b, "interactable", [&] { return s.interactable(); }, [&](bool v) { s.SetInteractable(v); });
    Graphic* target = nullptr;
    b.Reference("targetGraphic", target);
    if (target)
        s.SetTargetGraphic(target);
    // The colours are edited in a copy of the whole block and set once. Data that names only
    // "pressedColor" therefore keeps the normal and disabled colours, as well as whatever else the
    // block holds.
    ColorBlock colors = s.colors();
    b.Property("normalColor", colors.normal);
    b.Property("pressedColor", colors.pressed);
    b.Property("disabledColor", colors.disabled);
    s.SetColors(colors);
}

// The data every layout group reads.
void BindLayoutGroup(LayoutGroup& g, ComponentBinding& b) {
    // Padding is all or nothing: four numbers replace it, a missing or empty list keeps it, and
    // another length, such as three, is reported as a failure. The order is left, right, top,
    // bottom, which differs from the left, bottom, right, top of a SpriteBorder.
    std::vector<float> pad;
    b.Property("padding", pad);
    if (pad.size() == 4)
        g.padding = {pad[0], pad[1], pad[2], pad[3]};
    else if (!pad.empty())
        b.Fail("property \"padding\": [left, right, top, bottom]");
    b.Property("childAlignment", g.childAlignment);
}

// Returns null both when the file cannot be opened and when its content is not an SVG, and the
// callers treat the two alike. The sprite's name is the file name without its last extension, so
// "12.svg" becomes "12", while `path` is the asset path the caller asked for, not the place on
// disk. Binary mode keeps the bytes unchanged on Windows.
SpritePtr LoadSpriteFile(const std::filesystem::path& file, const std::string& path) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    return Sprite::FromSvg(file.stem().string(), path, text.str());
}

} // namespace

void Toggle::Bind(Toggle& t, ComponentBinding& b) {
    BindSelectable(t, b);
    Graphic* graphic = nullptr;
    b.Reference("graphic", graphic);
    if (graphic)
        t.SetGraphic(graphic);
    ToggleGroup* group = nullptr;
    b.Reference("group", group);
    if (group)
        t.SetGroup(group);
    // The state comes after the graphic and the group, because setting it shows or hides the check
    // mark and can turn off other toggles of the group. The setter without notification keeps
    // loading a template from looking like a user's click.
    bool on = t.isOn();
    b.Property("isOn", on);
    t.SetIsOnWithoutNotify(on);
    b.Handlers("onValueChanged", t.onValueChangedData());
}

void RectTransform::Bind(RectTransform& r, ComponentBinding& b) {
    // One local is reused for the four vectors, so it must be reloaded from the matching getter
    // before each read; otherwise a property missing from the data would take over the previous
    // one's value.
    Vec2 v = r.anchorMin();
    b.Property("anchorMin", v);
    r.SetAnchorMin(v);
    v = r.anchorMax();
    b.Property("anchorMax", v);
    r.SetAnchorMax(v);
    v = r.pivot();
    b.Property("pivot", v);
    r.SetPivot(v);
    v = r.sizeDelta();
    b.Property("sizeDelta", v);
    r.SetSizeDelta(v);
    // The position goes through BindAnchoredPosition instead of a read, change and set, so it is
    // taken from the binding as raw JSON and converted here. The conversion can throw, and the
    // catch turns that into a binding failure that names the property. Without the property
    // nothing is called.
    if (const nlohmann::json* p = b.Take("properties", "anchoredPosition")) {
        try {
            r.BindAnchoredPosition(p->get<Vec2>());
        } catch (const std::exception& e) {
            b.Fail(std::string("property \"anchoredPosition\": ") + e.what());
        }
    }
}

void Canvas::Bind(Canvas& c, ComponentBinding& b) {
    Field<int>(
        b, "sortingOrder", [&] { return c.sortingOrder(); }, [&](int v) { c.SetSortingOrder(v); });
    Field<bool>(
        b, "overrideSorting", [&] { return c.overrideSorting(); },
        [&](bool v) { c.SetOverrideSorting(v); });
}

void CanvasGroup::Bind(CanvasGroup& g, ComponentBinding& b) {
    Field<float>(
        b, "alpha", [&] { return g.alpha(); }, [&](float v) { g.SetAlpha(v); });
    Field<bool>(
        b, "interactable", [&] { return g.interactable(); }, [&](bool v) { g.SetInteractable(v); });
    Field<bool>(
        b, "blocksRaycasts", [&] { return g.blocksRaycasts(); }, [&](bool v) { g.SetBlocksRaycasts(v); });
    Field<bool>(
        b, "ignoreParentGroups", [&] { return g.ignoreParentGroups(); },
        [&](bool v) { g.SetIgnoreParentGroups(v); });
}

void Image::Bind(Image& i, ComponentBinding& b) {
    BindGraphic(i, b);
    // The image hands out a pointer to a const Sprite while the binding fills a non-const one,
    // hence the cast. Starting from the current sprite keeps it when the data names none.
    std::shared_ptr<Sprite> sprite = std::const_pointer_cast<Sprite>(i.sprite());
    b.Asset("sprite", sprite);
    i.SetSprite(sprite);
    // The string starts empty and an empty one changes nothing, so leaving the key out keeps the
    // current type. A misspelt name is reported instead of being ignored. "fillMethod" below works
    // the same way.
    std::string type;
    b.Property("type", type);
    if (type == "Simple")
        i.SetType(Image::Type::Simple);
    else if (type == "Sliced")
        i.SetType(Image::Type::Sliced);
    else if (type == "Filled")
        i.SetType(Image::Type::Filled);
    else if (!type.empty())
        b.Fail("property \"type\": Simple, Sliced or Filled");
    std::string method;
    b.Property("fillMethod", method);
    if (method == "Horizontal")
        i.SetFillMethod(Image::FillMethod::Horizontal);
    else if (method == "Vertical")
        i.SetFillMethod(Image::FillMethod::Vertical);
    else if (method == "Radial360")
        i.SetFillMethod(Image::FillMethod::Radial360);
    else if (!method.empty())
        b.Fail("property \"fillMethod\": Horizontal, Vertical or Radial360");
    Field<int>(
        b, "fillOrigin", [&] { return i.fillOrigin(); }, [&](int v) { i.SetFillOrigin(v); });
    Field<bool>(
        b, "fillClockwise", [&] { return i.fillClockwise(); }, [&](bool v) { i.SetFillClockwise(v); });
    Field<float>(
        b, "fillAmount", [&] { return i.fillAmount(); }, [&](float v) { i.SetFillAmount(v); });
    Field<bool>(
        b, "preserveAspect", [&] { return i.preserveAspect(); }, [&](bool v) { i.SetPreserveAspect(v); });
}

void Text::Bind(Text& t, ComponentBinding& b) {
    BindGraphic(t, b);
    Field<std::string>(
        b, "text", [&] { return t.text(); }, [&](const std::string& v) { t.SetText(v); });
    // SetFontSize clamps to 1..512, so a size of 0 in the data ends up as 1. The order of these
    // properties is free: the setters only mark the layout stale, and it is made when first asked
    // for.
    Field<int>(
        b, "fontSize", [&] { return t.fontSize(); }, [&](int v) { t.SetFontSize(v); });
    Field<bool>(
        b, "bold", [&] { return t.bold(); }, [&](bool v) { t.SetBold(v); });
    Field<TextAnchor>(
        b, "alignment", [&] { return t.alignment(); }, [&](TextAnchor v) { t.SetAlignment(v); });
    Field<bool>(
        b, "wrap", [&] { return t.wrap(); }, [&](bool v) { t.SetWrap(v); });
    Field<bool>(
        b, "richText", [&] { return t.richText(); }, [&](bool v) { t.SetRichText(v); });
}

void Button::Bind(Button& btn, ComponentBinding& b) {
    BindSelectable(btn, b);
    b.Handlers("onClick", btn.onClick());
}

void ToggleGroup::Bind(ToggleGroup& g, ComponentBinding& b) {
    Field<bool>(
        b, "allowSwitchOff", [&] { return g.allowSwitchOff(); }, [&](bool v) { g.SetAllowSwitchOff(v); });
}

void Slider::Bind(Slider& s, ComponentBinding& b) {
    BindSelectable(s, b);
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    b.Reference("fillRect", fill);
    b.Reference("handleRect", handle);
    if (fill)
        s.SetFillRect(fill);
    if (handle)
        s.SetHandleRect(handle);
    // The range and rounding are set before the value, since a value is clamped to the range in
    // force when it is set. With "maxValue": 10 and "value": 7, reading the value first would
    // clamp 7 to the default maximum of 1.
    Field<float>(
        b, "minValue", [&] { return s.minValue(); }, [&](float v) { s.SetMinValue(v); });
    Field<float>(
        b, "maxValue", [&] { return s.maxValue(); }, [&](float v) { s.SetMaxValue(v); });
    Field<bool>(
        b, "wholeNumbers", [&] { return s.wholeNumbers(); }, [&](bool v) { s.SetWholeNumbers(v); });
    Field<float>(
        b, "value", [&] { return s.value(); }, [&](float v) { s.SetValueWithoutNotify(v); });
    b.Handlers("onValueChanged", s.onValueChangedData());
}

void InputField::Bind(InputField& f, ComponentBinding& b) {
    BindSelectable(f, b);
    Text* text = nullptr;
    Graphic* placeholder = nullptr;
    b.Reference("textComponent", text);
    b.Reference("placeholder", placeholder);
    if (text)
        f.SetTextComponent(text);
    if (placeholder)
        f.SetPlaceholder(placeholder);
    std::string type;
    b.Property("contentType", type);
    if (type == "Standard")
        f.SetContentType(InputField::ContentType::Standard);
    else if (type == "Password")
        f.SetContentType(InputField::ContentType::Password);
    else if (type == "IntegerNumber")
        f.SetContentType(InputField::ContentType::IntegerNumber);
    else if (!type.empty())
        b.Fail("property \"contentType\": Standard, Password or IntegerNumber");
    Field<int>(
        b, "characterLimit", [&] { return f.characterLimit(); }, [&](int v) { f.SetCharacterLimit(v); });
    Field<int>(
        b, "byteLimit", [&] { return f.byteLimit(); }, [&](int v) { f.SetByteLimit(v); });
    // Read after the content type and both limits, so the setter meets the field's final rules,
    // and set without notification so that the initial text does not count as an edit.
    Field<std::string>(
        b, "text", [&] { return f.text(); }, [&](const std::string& v) { f.SetTextWithoutNotify(v); });
    b.Handlers("onEndEdit", f.onEndEditData());
    b.Handlers("onSubmit", f.onSubmitData());
}

void ScrollRect::Bind(ScrollRect& s, ComponentBinding& b) {
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    b.Reference("content", content);
    b.Reference("viewport", viewport);
    if (content)
        s.SetContent(content);
    if (viewport)
        s.SetViewport(viewport);
    // These are public fields, so the binding writes them in place and no setter runs. The
    // references above are applied only when found, which keeps what the widget already has.
    b.Property("horizontal", s.horizontal);
    b.Property("vertical", s.vertical);
    b.Property("scrollSensitivity", s.scrollSensitivity);
}

void Dropdown::Bind(Dropdown& d, ComponentBinding& b) {
    BindSelectable(d, b);
    Text* caption = nullptr;
    b.Reference("captionText", caption);
    if (caption)
        d.SetCaptionText(caption);
    // The options are replaced only when the list really differs, and before "value", so that the
    // selection is applied to the final list. It is set without notification, like the other
    // widgets' initial values.
    std::vector<std::string> options = d.options();
    b.Property("options", options);
    if (options != d.options())
        d.SetOptions(options);
    Field<int>(
        b, "value", [&] { return d.value(); }, [&](int v) { d.SetValueWithoutNotify(v); });
    b.Property("itemHeight", d.itemHeight);
    b.Property("itemFontSize", d.itemFontSize);
    // Both sprite fields point to const sprites, so each goes through a non-const copy that the
    // binding can fill and is then written back, unchanged if the data names no sprite.
    std::shared_ptr<Sprite> list = std::const_pointer_cast<Sprite>(d.listSprite);
    b.Asset("listSprite", list);
    d.listSprite = list;
    std::shared_ptr<Sprite> item = std::const_pointer_cast<Sprite>(d.itemSprite);
    b.Asset("itemSprite", item);
    d.itemSprite = item;
    b.Handlers("onValueChanged", d.onValueChangedData());
}

void LineLayoutGroup::Bind(LineLayoutGroup& g, ComponentBinding& b) {
    BindLayoutGroup(g, b);
    // Left empty, the direction stays as it is; a name other than the two known ones is a binding
    // failure.
    std::string direction;
    b.Property("direction", direction);
    if (direction == "Horizontal")
        g.direction = LineLayoutGroup::Direction::Horizontal;
    else if (direction == "Vertical")
        g.direction = LineLayoutGroup::Direction::Vertical;
    else if (!direction.empty())
        b.Fail("property \"direction\": Horizontal or Vertical");
    b.Property("spacing", g.spacing);
    b.Property("childControlSize", g.childControlSize);
    b.Property("childExpandAcross", g.childExpandAcross);
}

void GridLayoutGroup::Bind(GridLayoutGroup& g, ComponentBinding& b) {
    BindLayoutGroup(g, b);
    b.Property("cellSize", g.cellSize);
    b.Property("spacing", g.spacing);
    b.Property("columns", g.columns);
}

void ContentSizeFitter::Bind(ContentSizeFitter& f, ComponentBinding& b) {
    // One reader serves both axes, with the key passed in so that a failure names the axis at
    // fault: "Preferred" under "verticalFit" is reported against "verticalFit", and the field
    // keeps its value.
    auto fit = [&](std::string_view key, ContentSizeFitter::Fit& field) {
        std::string v;
        b.Property(key, v);
        if (v == "PreferredSize")
            field = ContentSizeFitter::Fit::PreferredSize;
        else if (v == "Unconstrained")
            field = ContentSizeFitter::Fit::Unconstrained;
        else if (!v.empty())
            b.Fail("property \"" + std::string(key) + "\": Unconstrained or PreferredSize");
    };
    fit("horizontalFit", f.horizontalFit);
    fit("verticalFit", f.verticalFit);
}

// The strings are the type names that template data uses, so renaming one breaks the data written
// with it. RectMask2D is registered without a binder because it reads no properties here.
void RegisterUiComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform", &RectTransform::Bind);
    ComponentRegistry::Register<Canvas>("Canvas", &Canvas::Bind);
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", &CanvasGroup::Bind);
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<Image>("Image", &Image::Bind);
    ComponentRegistry::Register<Text>("Text", &Text::Bind);
    ComponentRegistry::Register<Button>("Button", &Button::Bind);
    ComponentRegistry::Register<Toggle>("Toggle", &Toggle::Bind);
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup", &ToggleGroup::Bind);
    ComponentRegistry::Register<Slider>("Slider", &Slider::Bind);
    ComponentRegistry::Register<InputField>("InputField", &InputField::Bind);
    ComponentRegistry::Register<ScrollRect>("ScrollRect", &ScrollRect::Bind);
    ComponentRegistry::Register<Dropdown>("Dropdown", &Dropdown::Bind);
    ComponentRegistry::Register<LineLayoutGroup>("LineLayoutGroup", &LineLayoutGroup::Bind);
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", &GridLayoutGroup::Bind);
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter", &ContentSizeFitter::Bind);
}

// The environment variable overrides the directory built into the program. A variable that is set
// but empty counts as not set.
std::filesystem::path GeneratedAssetRoot() {
    if (const char* env = std::getenv("ZORVEX_GENERATED_ASSETS"); env && *env)
        return env;
    return ZORVEX_GENERATED_ASSET_DIR;
}

void RegisterSpriteLoaders(std::vector<std::filesystem::path> extraRoots) {
    // The loaders outlive this call, so the extra roots are captured by copy. Assets::Root() is
    // asked again at each load and comes first, which gives its files priority over the extra
    // roots and lets a root changed later take effect.
    auto roots = [extraRoots]() {
        std::vector<std::filesystem::path> all{Assets::Root()};
        all.insert(all.end(), extraRoots.begin(), extraRoots.end());
        return all;
    };
    Assets::RegisterLoader<Sprite>([roots](std::string_view path) -> std::shared_ptr<Sprite> {
        // FileOf refuses absolute paths, ".." parts and backslashes.
        auto checked = Assets::FileOf(path, ".svg");
        if (!checked)
            return nullptr;
        // The checked path lies under the main root; making it relative lets the same file be
        // looked for under the others. "Games/Cards/12" becomes "Games/Cards/12.svg" and is tried
        // in each root in turn until one yields a sprite. A file that is there but does not load
        // as an SVG does not end the search.
        std::filesystem::path relative = std::filesystem::relative(*checked, Assets::Root());
        for (const auto& root : roots()) {
            std::filesystem::path file = root / relative;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec))
                continue;
            if (auto sprite = LoadSpriteFile(file, std::string(path)))
                return std::const_pointer_cast<Sprite>(sprite);
        }
        return nullptr;
    });
    Assets::RegisterFolderLoader<Sprite>([roots](std::string_view folder) {
        std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> out;
        // The "_" is a dummy file name: it lets the folder pass through the same path check as a
        // single file, and parent_path() drops it again.
        auto checked = Assets::FileOf(std::string(folder) + "/_", ".svg");
        if (!checked)
            return out;
        std::filesystem::path relative = std::filesystem::relative(checked->parent_path(), Assets::Root());
        // Gathers the names before loading, so that a name found in several roots is loaded once.
        // The map also sorts the result as text, not as numbers: "-1", "0", "1", "10", "2".
        std::map<std::string, std::filesystem::path> files;
        for (const auto& root : roots()) {
            std::error_code ec;
            // A root without this folder sets the error code instead of throwing, and the loop is
            // skipped. An error while stepping ends the listing of that root only.
            std::filesystem::directory_iterator it(root / relative, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                if (it->path().extension() != ".svg")
                    continue;
                // emplace leaves an existing entry alone, so the earliest root that has the name
                // wins, in the same order as the single loader.
                files.emplace(it->path().stem().string(), it->path());
            }
        }
        for (const auto& [name, file] : files) {
            // A file that does not load is left out of the result, and the rest of the folder is
            // still returned.
            if (auto sprite = LoadSpriteFile(file, std::string(folder) + "/" + name))
                out.emplace_back(name, std::const_pointer_cast<Sprite>(sprite));
        }
        return out;
    });
}

} // namespace Host::Ui
