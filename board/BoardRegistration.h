#pragma once
// The board's one registration: its template component types and its services. The app calls it.

namespace game {

void RegisterBoard();

}  // namespace game
