/*
 * Defines the three shared board switches, all lowered at program start.
 */
#include "Game/Board/BoardFlags.h"

Engine::Bool matchingSwitch = false;
Engine::Bool autoMatchPass = false;
Engine::Bool boardAtRest = false;
