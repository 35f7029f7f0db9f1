#include "Comics/cComics.h"

cComics::cComics(Engine::Int _kind) : cView(nullptr), kind(_kind) {}

cComics::~cComics() noexcept {}
