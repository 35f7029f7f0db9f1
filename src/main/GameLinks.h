#pragma once
// Parts of the game that are built apart reach each other through link
// pointers (cMenuLinks, cShopLinks, cTipLinks). The start callback connects
// them here once every part exists, so each part stays testable on its own.

void linkGameParts();
