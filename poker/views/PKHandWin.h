#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "poker/PKCardModel.h"
#include "poker/rule/PKRule.h"

#include <vector>

namespace Host {
class ComponentBinding;
class GameObject;
namespace Ui {
class Text;
}
} // namespace Host

namespace Poker {

// The win banner: the winning hand's name and the ranks of its five cards.
class PKHandWin : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(PKHandWin& c, Host::ComponentBinding& b);

    static constexpr const char* kDefaultText = "Win";

    Host::WeakRef<Host::GameObject> panel;
    Host::WeakRef<Host::GameObject> tran5Cards;
    Host::WeakRef<Host::Ui::Text> txtHand;
    std::vector<Host::WeakRef<Host::Ui::Text>> txt5Cards;

    void ShowHandWin(PKHandType type, const std::vector<PKCardModel>& cards);
    // Empty card labels, "Win", banner hidden.
    void OnClear();

protected:
    void OnEnable() override;
};

} // namespace Poker
