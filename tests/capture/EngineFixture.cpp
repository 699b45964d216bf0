#include "EngineFixture.h"

#include "capture/MonikerText.h"

std::string EngineTest::displayName(IMoniker* moniker) {
    return toUtf8(displayNameOf(moniker).value_or(L""));
}
