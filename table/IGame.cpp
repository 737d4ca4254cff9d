/*
 * Routes enable, disable and leave events to table hooks; disabling by default unregisters no
 * handlers.
 */
#include "table/IGame.h"

void IGame::OnInit() {
    RegisterCallback();
}

void IGame::OnClear() {
    StopAllCoroutines();
}

void IGame::OnLeaveTable() {
    UnRegisterCallback();
}

void IGame::OnEnable() {
    OnInit();
}

void IGame::OnDisable() {
    OnClear();
}
