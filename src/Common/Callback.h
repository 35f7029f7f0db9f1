#pragma once
// A callback and the datum it receives, kept together by whoever calls back;
// the datum is never freed by the caller.

using fCallback = void (*)(void* data);
