#pragma once

#include "host/core/Math.h"
#include "host/ui/EventSystem.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {
class GameObject;
class Runtime;
namespace Render {
class Renderer;
}
} // namespace Host

namespace Host::Driver {

// Drives the client through its widget tree as a person would: presses go to
// the pointer at the middle of the object (so a covered or disabled control
// does not react), typing goes to the focused input field, and time passes in
// whole frames of the runtime. Objects are named by a path of names from a
// scene root ("Canvas/LoginDialog/BtnLogin") or, without a '/', by the first
// object of that name anywhere; inactive objects are found too, so their state
// can be read. Every action returns false with `lastError()` saying why.
class Driver {
public:
    // `renderer` is needed for screenshots only; `frameDelta` is the length of a
    // frame on the runtime's virtual clock.
    explicit Driver(Runtime& runtime, Render::Renderer* renderer = nullptr, float frameDelta = 1.0f / 60.0f);

    GameObject* Find(std::string_view pathOrName) const;

    // Reads. Nothing when the object (or a label on it or below it) is missing.
    std::optional<std::string> LabelText(std::string_view path) const;
    std::optional<bool> IsActive(std::string_view path) const;
    std::optional<Vec3> Position(std::string_view path) const;

    // Actions.
    bool Click(std::string_view path);
    bool SetToggle(std::string_view path, bool on);
    bool SetSlider(std::string_view path, float value);
    // Clicks the input field, types the text and ends the edit with Enter.
    bool Type(std::string_view path, std::string_view text);
    void PressKey(Ui::Key key);

    void StepFrames(int frames);
    void WaitSeconds(double seconds);
    // Lets the real loop run for `seconds`, as it does without a script: it sleeps between frames and
    // slows down while nothing changes (idle figures are taken this way).
    void Idle(double seconds);
    // Steps until the object is active in the hierarchy (or `timeout` seconds pass). With `active` false,
    // until it is not (inactive, or gone).
    bool WaitUntilActive(std::string_view path, double timeout, bool active = true);
    // Steps at least one frame, until the frame drawn holds every picture it shows (none still being
    // rasterised aside), or `timeout` seconds pass.
    bool WaitUntilPainted(double timeout);
    // Steps until one of the objects can be pressed (active, its control interactable, the press at its
    // middle reaching it), then clicks the first such in the order given; `clicked` is set to its path.
    bool ClickFirstPressable(const std::vector<std::string>& paths, double timeout, std::string* clicked = nullptr);
    // How a label's text must stand to `texts` for WaitUntilText to end.
    enum class TextMatch {
        Equals,   // it reads one of them
        Contains, // it, or a label below it, holds one of them (a line of a log that keeps a label per line)
        Differs,  // it reads none of them (a count that has moved on)
    };
    // Steps until the label at `path` stands to `texts` as `match` says (or `timeout` seconds pass).
    bool WaitUntilText(std::string_view path, const std::vector<std::string>& texts, double timeout,
                       TextMatch match = TextMatch::Equals);
    // Steps until `stop` is active (or `timeout` seconds pass), pressing on the way the first of `buttons`
    // that is active whenever one is: playing on with whichever answer a panel offers. A `stop` of several
    // paths joined by '+' waits until all of them are active at once.
    bool ClickUntilActive(std::string_view stop, const std::vector<std::string>& buttons, double timeout);
    // For `seconds` of the runtime's time, presses the first of `buttons` that is active whenever one is.
    void ClickDuring(const std::vector<std::string>& buttons, double seconds);
    bool Screenshot(const std::filesystem::path& file);

    const std::string& lastError() const { return error_; }

private:
    bool Fail(std::string message);
    // The canvas point at the middle of an active object's rect.
    std::optional<Vec2> CentreOf(std::string_view path);
    bool Pressable(std::string_view path);
    // Presses the first of `buttons` that is active (one frame passes with the press), or steps a frame.
    void PressFirstActiveOrStep(const std::vector<std::string>& buttons);
    // The texts of the labels on the object and below it, one a line; nothing when there is none.
    std::optional<std::string> AllLabelText(std::string_view path) const;

    Runtime& runtime_;
    Render::Renderer* renderer_;
    float delta_;
    std::string error_;
};

// Runs a line-based script over a Driver. One command a line; '#' starts a
// comment; arguments with spaces go in double quotes.
//   click PATH                  toggle PATH on|off         slider PATH VALUE
//   type PATH TEXT              key enter|escape|backspace|tab
//   frames N                    wait SECONDS               wait-active PATH [TIMEOUT]
//   wait-inactive PATH [TIMEOUT] (inactive, or gone)
//   wait-painted [TIMEOUT]      (the frame drawn holds every picture it shows)
//   idle SECONDS                (the real loop, not stepped frames)
//   click-first TIMEOUT PATH [PATH...]   (clicks the first of them that can be pressed, waiting for one)
//   screenshot FILE
//   expect-text PATH TEXT       expect-active PATH         expect-inactive PATH
//   expect-position PATH X Y [TOLERANCE]
//   wait-text PATH TIMEOUT TEXT [TEXT...]     expect-not-text PATH TEXT
//   wait-contains PATH TIMEOUT TEXT [TEXT...] (the label's text, or a label's below it, holds one of them)
//   wait-not-text PATH TIMEOUT TEXT [TEXT...] (the label reads none of them)
//   click-until-active STOP[+STOP...] TIMEOUT BUTTON [BUTTON...] (until every STOP is active)
//   expect-labels-fit SCREEN PATH [PATH...]   (every label drawn under the objects shows whole: LabelFit.h)
//   click-during SECONDS BUTTON [BUTTON...]   (plays on for that long, pressing whichever is active)
// The first failing line stops the script.
class ScriptRunner {
public:
    struct Result {
        bool ok = true;
        int line = 0; // the failing line (1-based), 0 when ok
        std::string message;
    };

    explicit ScriptRunner(Driver& driver) : driver_(driver) {}
    Result Run(std::istream& script);
    Result RunFile(const std::filesystem::path& file);
    // One command (already split into words).
    bool RunCommand(const std::vector<std::string>& words, std::string& error);

    // Splits a line into words, honouring double quotes (\" inside them).
    static std::optional<std::vector<std::string>> Split(std::string_view line);

private:
    // The commands that wait on labels or play on until a state.
    bool RunStateCommand(const std::vector<std::string>& words, std::string& error);

    Driver& driver_;
};

} // namespace Host::Driver
