/*
 * Turns card states into two effects: the panel object is switched on or off, and the image gets
 * the sprite of a card ID. OnParseData only stores the ID, so the face appears once OnFrontCard
 * runs.
 */
#include "table/ICard.h"

#include "host/core/ComponentRegistry.h"
#include "table/CardManager.h"

void ICard::Bind(ICard& c, Host::ComponentBinding& b) {
    b.Reference("panel", c.panel);
    b.Reference("imgCard", c.imgCard);
    b.Property("id", c.id);
}

void ICard::OnParseData(std::int32_t cardId) {
    id = cardId;
}

void ICard::OnHighLight(bool) {}

void ICard::OnClear() {
    SetPanelActive(false);
    SetImage(-1);
}

// Leaves `id` as it is, so a later OnFrontCard can still turn up the face.
void ICard::OnBackCard() {
    SetPanelActive(true);
    SetImage(-1);
}

void ICard::OnFrontCard() {
    SetPanelActive(true);
    SetImage(id);
}

void ICard::HideCard() {
    SetPanelActive(false);
}

void ICard::ShowCard() {
    SetPanelActive(true);
}

void ICard::SetImage(std::int32_t cardId) {
    // Without a live image the sprite lookup is skipped too.
    if (Host::Ui::Image* image = imgCard.Get()) {
        image->SetSprite(CardManager::Instance()->GetSpriteById(cardId));
    }
}

void ICard::SetPanelActive(bool active) {
    if (Host::GameObject* object = panel.Get()) {
        object->SetActive(active);
    }
}
