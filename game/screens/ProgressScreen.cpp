// game/screens/ProgressScreen.cpp — the timed bar and the blinking lights of the splash and loading screens.
#include "game/screens/ProgressScreen.hpp"

#include <cmath>

#include "engine/core/Compat.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"

// fillBar is a coroutine that shows each step twice, as label text through plainDigits and as a
// fill fraction, then hands over to the derived screen's barFull. Blinking runs beside it on its
// own schedule.
std::string ProgressScreen::plainDigits(float value) {
    // The bound keeps the cast in range; infinity and NaN fail the test.
    if (value == std::floor(value) && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    return std::string(buffer, engine::compat::shortestText(buffer, buffer + sizeof buffer, value));
}

engine::Sequence ProgressScreen::fillBar(double firstWait, double lastWait) {
    co_await wait(firstWait);
    // A start of 98.5 steps once to 99.5 and ends with the fill at 0.995.
    while (num <= 99) {
        num += 1;
        Num->setText(plainDigits(num));
        FillerImage->fillAmount = num / 100;
        co_await wait(0.01);
    }
    co_await wait(lastWait);
    barFull();
}

void ProgressScreen::startBlinking() {
    scheduleRepeating([this] { LightOnOff(); }, 0.2, 0.1, "LightOnOff");
}

void ProgressScreen::LightOnOff() {
    if (a != 0) {
        Blue->setActive(true);
        red->setActive(false);
        a = 0;
    } else {
        red->setActive(true);
        Blue->setActive(false);
        a = 1;
    }
}
