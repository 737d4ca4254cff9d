#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "poker/controls/PKPlayerControl.h"

namespace Poker {

void RegisterControlComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    ComponentRegistry::Register<PKPlayerControl>("PKPlayerControl",
                                                 [](PKPlayerControl& c, ComponentBinding& b) {
                                                     b.Reference("tranNotTurn", c.tranNotTurn);
                                                     b.Reference("tranTurn", c.tranTurn);
                                                     b.Reference("tranRaise", c.tranRaise);
                                                     b.Reference("tranTextTurn", c.tranTextTurn);
                                                     b.Reference("btCall", c.btCall);
                                                     b.Reference("btCheck", c.btCheck);
                                                     b.Reference("btBet", c.btBet);
                                                     b.Reference("btRaise", c.btRaise);
                                                     b.Reference("btConfirm", c.btConfirm);
                                                     b.Reference("btAllIn", c.btAllIn);
                                                     b.Reference("btLowAllIn", c.btLowAllIn);
                                                     b.Reference("txtMoneyRaise", c.txtMoneyRaise);
                                                     b.Reference("txtMoneyCall", c.txtMoneyCall);
                                                     b.Reference("txtMoneyAllIn", c.txtMoneyAllIn);
                                                     b.Reference("txtTurnPlayer", c.txtTurnPlayer);
                                                     b.Reference("txtAllIn", c.txtAllIn);
                                                     b.Reference("txtLowAllIn", c.txtLowAllIn);
                                                     b.Reference("txtNotice", c.txtNotice);
                                                     b.Reference("sliderRaise", c.sliderRaise);
                                                     b.References("toggles", c.toggles);
                                                     b.Reference("txt40", c.txt40);
                                                     b.Reference("txt60", c.txt60);
                                                     b.Reference("txt80", c.txt80);
                                                 });
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnFold", &PKPlayerControl::OnFold);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnCheck", &PKPlayerControl::OnCheck);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnCall", &PKPlayerControl::OnCall);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnBet", &PKPlayerControl::OnBet);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnRaise", &PKPlayerControl::OnRaise);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnAllIn", &PKPlayerControl::OnAllIn);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnAllInLow", &PKPlayerControl::OnAllInLow);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnChangeSliderValue",
                                                       &PKPlayerControl::OnChangeSliderValue);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnMaxBet", &PKPlayerControl::OnMaxBet);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnHaftPot", &PKPlayerControl::OnHaftPot);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnFullPot", &PKPlayerControl::OnFullPot);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnAddChipRaise", &PKPlayerControl::OnAddChipRaise);
    ComponentRegistry::RegisterMethod<PKPlayerControl>("OnSubChipRaise", &PKPlayerControl::OnSubChipRaise);

    ComponentRegistry::Register<PKToggleMainPlayerControl>(
        "PKToggleMainPlayerControl", [](PKToggleMainPlayerControl& c, ComponentBinding& b) {
            int kind = static_cast<int>(c.betEnum);
            b.Property("betEnum", kind);
            c.betEnum = static_cast<AutoBetEnum>(kind);
            b.Reference("toggle", c.toggle);
            b.Reference("control", c.control);
            b.Reference("panel", c.panel);
        });
    ComponentRegistry::RegisterMethod<PKToggleMainPlayerControl>("OnClickToggle",
                                                                 &PKToggleMainPlayerControl::OnClickToggle);
}

} // namespace Poker
