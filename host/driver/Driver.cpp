/*
 * Drives a running game by object paths and runs text scripts of such steps, one command a line.
 * Driver finds objects in the loaded scenes, presses them through the event system at the point
 * where they show, and steps the runtime so that a press has taken effect before the next call.
 * Actions and waits that fail return false and leave the reason in one shared error string, which
 * ScriptRunner hands on to the script's result. A script line goes through Split to RunCommand,
 * which passes names it does not know to RunStateCommand; the first failing line ends the script.
 */
#include "host/driver/Driver.h"

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/driver/LabelFit.h"
#include "host/core/Time.h"
#include "host/render/Renderer.h"
#include "host/ui/Graphic.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace Host::Driver {
namespace {

// Depth-first search, the object itself before its children, so with equal names the first one met
// on the way down wins. Inactive objects match too; one that is no longer alive does not match,
// but its children are still looked at.
GameObject* FindByName(GameObject& object, std::string_view name) {
    if (object.IsAlive() && object.name() == name)
        return &object;
    Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        if (GameObject* found = FindByName(t.GetChild(i)->gameObject(), name))
            return found;
    return nullptr;
}

// The whole word must be a number: "1.5" parses, "1.5s" and an empty word do not. The classic
// locale keeps the decimal point a point whatever locale the program has set.
std::optional<float> ToFloat(const std::string& s) {
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    float v = 0;
    // The eof test is what refuses trailing characters, since the extraction alone would be
    // content with the number at the front.
    if (!(in >> v) || !in.eof())
        return std::nullopt;
    return v;
}

// Accepts the word only when the parse used all of it: "12" gives 12, while "12x", "+12", an empty
// word and a value too large for an int give nothing.
std::optional<int> ToInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

} // namespace

// The renderer may be null; then only the screenshot and the wait for painting fail. The frame
// delta must be above zero, since the timeouts below are divided by it to get a number of frames.
Driver::Driver(Runtime& runtime, Render::Renderer* renderer, float frameDelta)
    : runtime_(runtime), renderer_(renderer), delta_(frameDelta) {}

// Returns false so that a caller can set the message and fail in one statement. A later success
// does not clear the message, so it means something only right after a failure.
bool Driver::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

// A path without a slash is a bare name, looked for at any depth under each root. With a slash,
// the first part must name a root and the rest is resolved from there: "Menu/Play" does not match
// a Menu that sits below another object. The pointer is good only until frames run, which may
// destroy the object, so callers look the path up again after stepping.
GameObject* Driver::Find(std::string_view path) const {
    std::vector<GameObject*> roots = detail::LoadedRoots();
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* root : roots)
            if (GameObject* found = FindByName(*root, path))
                return found;
        return nullptr;
    }
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (!root->IsAlive() || root->name() != first)
            continue;
        // A root of the right name without the rest of the path does not end the search, as
        // another loaded root may carry the same name.
        if (Transform* t = root->transform().Find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

// The object's own text comes before that of its children, so a button's path reads its caption.
// No value means there is no object or no label, which differs from a label that is empty.
std::optional<std::string> Driver::LabelText(std::string_view path) const {
    GameObject* o = Find(path);
    if (!o)
        return std::nullopt;
    Ui::Text* t = o->GetComponent<Ui::Text>();
    if (!t)
        t = o->GetComponentInChildren<Ui::Text>(true);
    if (!t)
        return std::nullopt;
    return t->text();
}

// Joins the labels with line breaks so that a search for a one-line text cannot match across two
// of them: "1" and "0" become "1", a break and "0", not "10". Empty labels at the front add no
// break.
std::optional<std::string> Driver::AllLabelText(std::string_view path) const {
    GameObject* o = Find(path);
    if (!o)
        return std::nullopt;
    std::vector<Ui::Text*> labels = o->GetComponentsInChildren<Ui::Text>(true);
    if (labels.empty())
        return std::nullopt;
    std::string all;
    for (const Ui::Text* t : labels) {
        if (!all.empty())
            all += '\n';
        all += t->text();
    }
    return all;
}

std::optional<bool> Driver::IsActive(std::string_view path) const {
    GameObject* o = Find(path);
    if (!o)
        return std::nullopt;
    return o->activeInHierarchy();
}

std::optional<Vec3> Driver::Position(std::string_view path) const {
    GameObject* o = Find(path);
    if (!o)
        return std::nullopt;
    return o->transform().position();
}

// Gives the point at which to press an object, in the space the event system takes its pointer
// positions in. On failure the reason is left in the error string, which Pressable has to undo.
std::optional<Vec2> Driver::CentreOf(std::string_view path) {
    GameObject* o = Find(path);
    if (!o) {
        Fail("no object \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    if (!o->activeInHierarchy()) {
        Fail("object \"" + std::string(path) + "\" is not active");
        return std::nullopt;
    }
    // Changes made since the last layout pass would otherwise leave an old rect, and the press
    // would land where the object used to be.
    Ui::RebuildLayouts();
    // A control is pressed where it shows: on its target graphic (a toggle's box).
    GameObject* shown = o;
    if (auto* s = o->GetComponent<Ui::Selectable>();
        s && s->targetGraphic() && s->targetGraphic()->isActiveAndEnabled())
        shown = &s->targetGraphic()->gameObject();
    auto* rt = shown->GetComponent<Ui::RectTransform>();
    if (!rt) {
        Fail("object \"" + std::string(path) + "\" has no rect");
        return std::nullopt;
    }
    Ui::Rect r = rt->rect();
    // The rect is in the object's own space and its x and y are a corner, not the centre: x -50
    // with width 100 has its middle at 0. The transform then carries that point through the
    // parents' moves and scales.
    return rt->transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0}).xy();
}

// Presses only if the event system would give the press to this very object, so a control covered
// by another fails with the name of what was hit instead of pressing the wrong thing.
bool Driver::Click(std::string_view path) {
    auto centre = CentreOf(path);
    if (!centre)
        return false;
    // The press may destroy what it presses (a dropdown's row): only names and ids are kept.
    ObjectId target = Find(path)->GetInstanceID();
    // The target is asked for before the pointer goes down, so a miss has no effect on the game
    // and runs no frame. Callers that retry rely on this and step a frame themselves.
    GameObject* hit = Ui::EventSystem::ClickTargetAt(*centre);
    ObjectId hitId = hit ? hit->GetInstanceID() : 0;
    std::string hitName = hit ? "\"" + hit->name() + "\"" : "nothing";
    if (hitId != target)
        return Fail("the press on \"" + std::string(path) + "\" reached " + hitName);
    Ui::EventSystem::PointerDown(*centre);
    Ui::EventSystem::PointerUp(*centre);
    // One frame lets the game react to the press before the caller looks at the result.
    StepFrames(1);
    return true;
}

bool Driver::SetToggle(std::string_view path, bool on) {
    GameObject* o = Find(path);
    auto* toggle = o ? o->GetComponent<Ui::Toggle>() : nullptr;
    if (!toggle)
        return Fail("no toggle \"" + std::string(path) + "\"");
    // Already in the wanted state: a click would flip it the wrong way, so nothing is pressed and
    // no frame runs.
    if (toggle->isOn() == on)
        return true;
    if (!Click(path))
        return false;
    if (toggle->isOn() != on)
        return Fail("toggle \"" + std::string(path) + "\" did not change");
    return true;
}

bool Driver::SetSlider(std::string_view path, float value) {
    GameObject* o = Find(path);
    auto* slider = o ? o->GetComponent<Ui::Slider>() : nullptr;
    if (!slider)
        return Fail("no slider \"" + std::string(path) + "\"");
    // The centre is not used here; the call rebuilds the layouts and fails with a message when the
    // object is inactive.
    if (!CentreOf(path))
        return false;
    auto* rt = o->GetComponent<Ui::RectTransform>();
    Ui::Rect r = rt->rect();
    float span = slider->maxValue() - slider->minValue();
    // Turns the value into a share of the slider's width: 2.5 on a range of 0 to 10 gives 0.25, a
    // press a quarter of the way along. An empty range would divide by zero, so it takes the left
    // end.
    float t = span == 0 ? 0 : (value - slider->minValue()) / span;
    // A value outside the range presses the nearest end rather than a point beside the slider.
    t = std::clamp(t, 0.0f, 1.0f);
    Vec2 p = rt->transform().TransformPoint({r.x + r.width * t, r.y + r.height / 2, 0}).xy();
    if (Ui::EventSystem::ClickTargetAt(p) != o)
        return Fail("slider \"" + std::string(path) + "\" is covered");
    Ui::EventSystem::PointerDown(p);
    Ui::EventSystem::PointerUp(p);
    StepFrames(1);
    return true;
}

// The click gives the input the keyboard, then the text goes in as one piece and Enter ends the
// entry. The path is looked up again after the click, because the click ran a frame.
bool Driver::Type(std::string_view path, std::string_view text) {
    if (!Click(path))
        return false;
    Ui::Selectable* focused = Ui::EventSystem::Focused();
    if (!focused || &focused->gameObject() != Find(path))
        return Fail("input \"" + std::string(path) + "\" did not take the keyboard");
    Ui::EventSystem::TextInput(text);
    Ui::EventSystem::KeyDown(Ui::Key::Enter);
    StepFrames(1);
    return true;
}

void Driver::PressKey(Ui::Key key) {
    Ui::EventSystem::KeyDown(key);
    StepFrames(1);
}

// Runs frames of the driver's fixed delta, so a script's outcome does not hang on how fast the
// machine is.
void Driver::StepFrames(int frames) {
    runtime_.StepFrames(frames, delta_);
}

void Driver::WaitSeconds(double seconds) {
    runtime_.StepSeconds(seconds, delta_);
}

// Goes through the runtime's real loop instead of fixed steps, so the loop's own pacing and
// sleeping take part.
void Driver::Idle(double seconds) {
    runtime_.RunFor(seconds);
}

// The timeout is a budget of frames, not wall-clock time: 1 s at a delta of 0.25 is 4 frames, and
// a part of a frame is rounded up. At least one frame is allowed even for a timeout of 0.
bool Driver::WaitUntilActive(std::string_view path, double timeout, bool active) {
    int frames = static_cast<int>(std::ceil(timeout / delta_));
    bool ok = runtime_.StepUntil(
        [&] {
            GameObject* o = Find(path);
            // A missing object counts as inactive, so a wait for inactive also ends when the
            // object is destroyed, and a wait for active may begin before it exists.
            return (o && o->activeInHierarchy()) == active;
        },
        delta_, std::max(frames, 1));
    if (!ok)
        return Fail("\"" + std::string(path) + "\" did not become " + (active ? "active" : "inactive") +
                    " within " + std::to_string(timeout) + " s");
    return true;
}

bool Driver::WaitUntilPainted(double timeout) {
    if (!renderer_)
        return Fail("no renderer to wait for");
    // A frame runs before the first check, so that pictures asked for during it are counted; the
    // number pending could otherwise be zero merely because nothing had been asked for yet.
    runtime_.Step(delta_);
    int frames = static_cast<int>(std::ceil(timeout / delta_));
    if (!runtime_.StepUntil([&] { return renderer_->painter().pendingRasters() == 0; }, delta_,
                            std::max(frames, 1)))
        return Fail("pictures were still being drawn after " + std::to_string(timeout) + " s");
    return true;
}

// A check without a press: the object must be active, interactable if it is a selectable, and the
// one that a press at its centre would reach.
bool Driver::Pressable(std::string_view path) {
    GameObject* o = Find(path);
    if (!o || !o->activeInHierarchy())
        return false;
    if (auto* s = o->GetComponent<Ui::Selectable>(); s && !s->IsInteractable())
        return false;
    // CentreOf writes the error string when it fails. This check is polled each frame, so the
    // earlier message is put back rather than lost to a probe.
    const std::string error = error_;
    auto centre = CentreOf(path);
    error_ = error;
    return centre && Ui::EventSystem::ClickTargetAt(*centre) == o;
}

// The order of the paths is the order of preference: when several can be pressed on the same
// frame, the first in the list is taken.
bool Driver::ClickFirstPressable(const std::vector<std::string>& paths, double timeout, std::string* clicked) {
    int frames = static_cast<int>(std::ceil(timeout / delta_));
    const std::string* found = nullptr;
    runtime_.StepUntil(
        [&] {
            for (const std::string& path : paths) {
                if (Pressable(path)) {
                    // Points into the caller's list, which outlives the wait; it also tells
                    // success from timeout, so the result of the wait is not needed.
                    found = &path;
                    return true;
                }
            }
            return false;
        },
        delta_, std::max(frames, 1));
    if (!found) {
        std::string names;
        for (const std::string& path : paths)
            names += (names.empty() ? "\"" : ", \"") + path + "\"";
        return Fail("none of " + names + " could be pressed within " + std::to_string(timeout) + " s");
    }
    // Set before the press, so the caller learns which path was chosen even if the press then
    // fails.
    if (clicked)
        *clicked = *found;
    return Click(*found);
}

// Equals and Differs read the one label that LabelText picks; Contains searches all labels under
// the object. Equals and Contains need one of the texts to match, Differs needs none of them to.
bool Driver::WaitUntilText(std::string_view path, const std::vector<std::string>& texts, double timeout,
                           TextMatch match) {
    int frames = static_cast<int>(std::ceil(timeout / delta_));
    // Kept outside the check so that a timeout can say what the label read on the last look.
    std::optional<std::string> last;
    bool ok = runtime_.StepUntil(
        [&] {
            last = match == TextMatch::Contains ? AllLabelText(path) : LabelText(path);
            // No label is not a different text: the wait goes on in Differs mode too until a label
            // is there to read.
            if (!last)
                return false;
            const bool any = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
                return match == TextMatch::Contains ? last->find(text) != std::string::npos : *last == text;
            });
            return match == TextMatch::Differs ? !any : any;
        },
        delta_, std::max(frames, 1));
    if (!ok)
        return Fail("label \"" + std::string(path) + "\" did not read the text wanted within " +
                    std::to_string(timeout) + " s; it reads " + (last ? "\"" + *last + "\"" : "nothing"));
    return true;
}

// Works through screens whose order is not known beforehand: on each frame the first active button
// of the list is pressed, until the stop objects are all active. Each turn of the loop costs one
// frame, whether it presses, misses or finds no button, so the timeout holds.
bool Driver::ClickUntilActive(std::string_view stop, const std::vector<std::string>& buttons, double timeout) {
    const int frames = std::max(static_cast<int>(std::ceil(timeout / delta_)), 1);
    // "A+B": every one of them active at once.
    std::vector<std::string_view> stops;
    // Cuts the text at each plus sign, "A+B" into "A" and "B"; without one the whole text is the
    // only path. The pieces are views into the caller's text, and a path that itself holds a plus
    // sign cannot be given.
    for (std::size_t from = 0;;) {
        const std::size_t plus = stop.find('+', from);
        stops.push_back(stop.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from));
        if (plus == std::string_view::npos)
            break;
        from = plus + 1;
    }
    auto stopped = [&] {
        return std::all_of(stops.begin(), stops.end(), [&](std::string_view path) {
            GameObject* o = Find(path);
            return o && o->activeInHierarchy();
        });
    };
    // Misses are read back from the error string at the end, so a message from before this call
    // must not be taken for one of them.
    error_.clear();
    for (int i = 0; i < frames; ++i) {
        if (stopped())
            return true;
        PressFirstActiveOrStep(buttons);
    }
    // The last turn of the loop ran a frame after its check, and that frame may have brought the
    // stop up.
    if (stopped())
        return true;
    // What the last frame held: which buttons showed, and where the last missed press went.
    std::string shown;
    for (const std::string& button : buttons) {
        GameObject* b = Find(button);
        if (b && b->activeInHierarchy())
            shown += (shown.empty() ? "\"" : ", \"") + button + "\"";
    }
    const std::string lastMiss = error_;
    return Fail("\"" + std::string(stop) + "\" did not become active within " + std::to_string(timeout) +
                " s; active: " + (shown.empty() ? "none of the buttons" : shown) +
                (lastMiss.empty() ? "" : "; last miss: " + lastMiss));
}

// Measured in unscaled time, so the game's time scale does not stretch it. Each turn runs a frame,
// which moves that clock on and ends the loop; missed presses do not count as failures.
void Driver::ClickDuring(const std::vector<std::string>& buttons, double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end)
        PressFirstActiveOrStep(buttons);
}

// Runs exactly one frame on each way out: a click that lands steps its own, a miss or no active
// button steps here. An active button that cannot be reached still holds back those after it for
// that frame.
void Driver::PressFirstActiveOrStep(const std::vector<std::string>& buttons) {
    for (const std::string& button : buttons) {
        GameObject* b = Find(button);
        if (b && b->activeInHierarchy()) {
            // A press that misses (a panel still moving in) is tried again on a later frame.
            if (!Click(button))
                runtime_.Step(delta_);
            return;
        }
    }
    runtime_.Step(delta_);
}

bool Driver::Screenshot(const std::filesystem::path& file) {
    if (!renderer_)
        return Fail("no renderer for a screenshot");
    // Draws now, so the picture shows the state left by the last command and not an earlier frame.
    renderer_->RenderFrame();
    if (!renderer_->SavePng(file))
        return Fail("cannot write " + file.string());
    return true;
}

// Splits at blanks, with quotes for words that hold blanks. No value means an unclosed quote; an
// empty list means a blank line or a comment.
std::optional<std::vector<std::string>> ScriptRunner::Split(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // The carriage return counts as a blank, so that scripts with Windows line ends do not
        // carry it into their last word.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // Only a # at the start of a word begins a comment; "a#b" stays one word, and a quoted #
        // is text.
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash inside quotes takes the next character as it is, which is how a
                // quote or a backslash gets into a word. There are no other escapes: \n gives the
                // letter n.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // Empty quotes give an empty word that is kept, so a script can compare a label with the
        // empty text.
        words.push_back(std::move(word));
    }
    return words;
}

// Needs at least one word, which Run sees to by skipping empty lines. On failure the error is set
// for the script's result; words beyond those a command takes are ignored.
bool ScriptRunner::RunCommand(const std::vector<std::string>& w, std::string& error) {
    // Counts the arguments after the command's own name, and must come before w[1] and later words
    // are read.
    auto need = [&](size_t n) {
        if (w.size() >= n + 1)
            return true;
        error = "\"" + w[0] + "\" needs " + std::to_string(n) + " argument(s)";
        return false;
    };
    auto fromDriver = [&](bool ok) {
        if (!ok)
            error = driver_.lastError();
        return ok;
    };
    // An optional timeout at word `at`: 10 s when left out, nothing (and the error said) when not a time.
    auto timeoutAt = [&](size_t at) -> std::optional<float> {
        if (w.size() <= at)
            return 10.0f;
        auto t = ToFloat(w[at]);
        if (!t)
            error = "not a time: " + w[at];
        return t;
    };
    const std::string& cmd = w[0];
    if (cmd == "click")
        return need(1) && fromDriver(driver_.Click(w[1]));
    if (cmd == "toggle") {
        if (!need(2))
            return false;
        if (w[2] != "on" && w[2] != "off") {
            error = "toggle takes on or off";
            return false;
        }
        return fromDriver(driver_.SetToggle(w[1], w[2] == "on"));
    }
    if (cmd == "slider") {
        if (!need(2))
            return false;
        auto v = ToFloat(w[2]);
        if (!v) {
            error = "not a number: " + w[2];
            return false;
        }
        return fromDriver(driver_.SetSlider(w[1], *v));
    }
    if (cmd == "type")
        return need(2) && fromDriver(driver_.Type(w[1], w[2]));
    if (cmd == "key") {
        if (!need(1))
            return false;
        static const std::pair<const char*, Ui::Key> keys[] = {{"enter", Ui::Key::Enter},
                                                               {"escape", Ui::Key::Escape},
                                                               {"backspace", Ui::Key::Backspace},
                                                               {"tab", Ui::Key::Tab}};
        for (const auto& [name, key] : keys) {
            if (w[1] == name) {
                driver_.PressKey(key);
                return true;
            }
        }
        error = "unknown key: " + w[1];
        return false;
    }
    if (cmd == "frames") {
        if (!need(1))
            return false;
        auto n = ToInt(w[1]);
        if (!n || *n < 0) {
            error = "not a frame count: " + w[1];
            return false;
        }
        driver_.StepFrames(*n);
        return true;
    }
    if (cmd == "wait" || cmd == "idle") {
        if (!need(1))
            return false;
        auto s = ToFloat(w[1]);
        if (!s || *s < 0) {
            error = "not a time: " + w[1];
            return false;
        }
        // "wait" steps the driver's fixed frames, "idle" runs the real loop for that time.
        if (cmd == "wait")
            driver_.WaitSeconds(*s);
        else
            driver_.Idle(*s);
        return true;
    }
    if (cmd == "wait-active" || cmd == "wait-inactive") {
        if (!need(1))
            return false;
        const std::optional<float> timeout = timeoutAt(2);
        return timeout && fromDriver(driver_.WaitUntilActive(w[1], *timeout, cmd == "wait-active"));
    }
    if (cmd == "wait-painted") {
        const std::optional<float> timeout = timeoutAt(1);
        return timeout && fromDriver(driver_.WaitUntilPainted(*timeout));
    }
    if (cmd == "click-first") {
        if (!need(2))
            return false;
        // The time comes first and has no default here, because all the words after it are paths.
        auto timeout = ToFloat(w[1]);
        if (!timeout || *timeout < 0) {
            error = "not a time: " + w[1];
            return false;
        }
        std::string clicked;
        if (!fromDriver(driver_.ClickFirstPressable({w.begin() + 2, w.end()}, *timeout, &clicked)))
            return false;
        // Which one it was goes to the log: the run says what the script did where it could not know.
        Debug::Log("script: clicked " + clicked);
        return true;
    }
    if (cmd == "screenshot")
        return need(1) && fromDriver(driver_.Screenshot(w[1]));
    // The "expect" commands look once and run no frame; a script that has to give the game time
    // puts a "wait" command before them.
    if (cmd == "expect-text") {
        if (!need(2))
            return false;
        auto text = driver_.LabelText(w[1]);
        if (!text) {
            error = "no label at \"" + w[1] + "\"";
            return false;
        }
        if (*text != w[2]) {
            error = "label \"" + w[1] + "\" reads \"" + *text + "\", expected \"" + w[2] + "\"";
            return false;
        }
        return true;
    }
    if (cmd == "expect-active" || cmd == "expect-inactive") {
        if (!need(1))
            return false;
        auto active = driver_.IsActive(w[1]);
        // A missing object is an error even for expect-inactive, unlike wait-inactive, which takes
        // it as inactive. A mistyped path so cannot pass the check.
        if (!active) {
            error = "no object \"" + w[1] + "\"";
            return false;
        }
        bool want = cmd == "expect-active";
        if (*active != want) {
            error = "\"" + w[1] + "\" is " + (*active ? "active" : "inactive");
            return false;
        }
        return true;
    }
    if (cmd == "expect-position") {
        if (!need(3))
            return false;
        auto x = ToFloat(w[2]), y = ToFloat(w[3]);
        // The tolerance holds for x and y each, and z is not compared: with the default of 0.5, an
        // expected x of 100 accepts 100.4 and refuses 100.6.
        auto tol = w.size() > 4 ? ToFloat(w[4]) : std::optional<float>(0.5f);
        if (!x || !y || !tol) {
            error = "expect-position takes numbers";
            return false;
        }
        auto p = driver_.Position(w[1]);
        if (!p) {
            error = "no object \"" + w[1] + "\"";
            return false;
        }
        if (std::abs(p->x - *x) > *tol || std::abs(p->y - *y) > *tol) {
            std::ostringstream msg;
            msg << "\"" << w[1] << "\" is at (" << p->x << ", " << p->y << "), expected (" << *x << ", " << *y
                << ")";
            error = msg.str();
            return false;
        }
        return true;
    }
    return RunStateCommand(w, error);
}

// The second half of the command table, reached only for names RunCommand has not handled, so an
// unknown command is reported at its end.
bool ScriptRunner::RunStateCommand(const std::vector<std::string>& w, std::string& error) {
    const std::string& cmd = w[0];
    // Unlike the helper in RunCommand, the time is required and sits at word 2, as the words after
    // it are a list of texts or buttons.
    auto timeoutAt = [&](std::optional<float>& t) {
        t = w.size() > 2 ? ToFloat(w[2]) : std::nullopt;
        if (!t)
            error = "not a time: " + (w.size() > 2 ? w[2] : std::string());
        return t.has_value();
    };
    if (cmd == "wait-text" || cmd == "wait-contains" || cmd == "wait-not-text" || cmd == "click-until-active") {
        std::optional<float> timeout;
        if (w.size() < 4) {
            error = "\"" + cmd + "\" needs a path, a time and at least one more argument";
            return false;
        }
        if (!timeoutAt(timeout))
            return false;
        const std::vector<std::string> rest(w.begin() + 3, w.end());
        const bool ok = cmd == "click-until-active"
                            ? driver_.ClickUntilActive(w[1], rest, *timeout)
                            : driver_.WaitUntilText(w[1], rest, *timeout,
                                                    cmd == "wait-contains"   ? Driver::TextMatch::Contains
                                                    : cmd == "wait-not-text" ? Driver::TextMatch::Differs
                                                                             : Driver::TextMatch::Equals);
        if (!ok)
            error = driver_.lastError();
        return ok;
    }
    if (cmd == "expect-labels-fit") {
        if (w.size() < 3) {
            error = "\"expect-labels-fit\" needs a screen's name and at least one object";
            return false;
        }
        // Word 1 is only a name for the messages; the objects start at word 2. One that is missing
        // or inactive fails the command, since its labels would otherwise go unchecked without a
        // word.
        std::vector<GameObject*> roots;
        for (size_t i = 2; i < w.size(); ++i) {
            GameObject* root = driver_.Find(w[i]);
            if (!root || !root->activeInHierarchy()) {
                error = w[1] + ": no active object \"" + w[i] + "\"";
                return false;
            }
            roots.push_back(root);
        }
        const std::vector<LabelFault> faults = FindLabelFaults(roots);
        if (faults.empty())
            return true;
        error = w[1] + ": " + std::to_string(faults.size()) + " label(s) do not show whole";
        // Every fault gets its own line, so one run shows all the labels to mend on that screen.
        for (const LabelFault& f : faults)
            error += "\n  " + w[1] + ": " + f.object + " \"" + f.text + "\": " + f.what;
        return false;
    }
    if (cmd == "click-during") {
        std::optional<float> seconds;
        if (w.size() < 3) {
            error = "\"click-during\" needs a time and at least one button";
            return false;
        }
        if (!(seconds = ToFloat(w[1])) || *seconds < 0) {
            error = "bad time \"" + w[1] + "\"";
            return false;
        }
        driver_.ClickDuring(std::vector<std::string>(w.begin() + 2, w.end()), *seconds);
        return true;
    }
    if (cmd == "expect-not-text") {
        if (w.size() < 3) {
            error = "\"expect-not-text\" needs 2 argument(s)";
            return false;
        }
        auto text = driver_.LabelText(w[1]);
        // A missing label fails as well: the check asks for a label that reads something else, not
        // for no label.
        if (!text) {
            error = "no label at \"" + w[1] + "\"";
            return false;
        }
        if (*text == w[2]) {
            error = "label \"" + w[1] + "\" reads \"" + *text + "\"";
            return false;
        }
        return true;
    }
    error = "unknown command: " + cmd;
    return false;
}

ScriptRunner::Result ScriptRunner::Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines count too, so the number in a result is the line's place in the
        // script, starting at 1.
        ++number;
        auto words = Split(line);
        if (!words)
            return {false, number, "unclosed quote"};
        if (words->empty())
            continue;
        std::string error;
        if (!RunCommand(*words, error))
            return {false, number, error};
    }
    // The end of the script was reached with no command failing; an empty script ends here as
    // well.
    return {};
}

ScriptRunner::Result ScriptRunner::RunFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return {false, 0, "cannot read " + file.string()};
    return Run(in);
}

} // namespace Host::Driver
