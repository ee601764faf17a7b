/*
 * Holds the run's single state object, built at the first call of loginState(), and fills its date
 * parts.
 */
#include "core/session/loginstate.h"

#include <QDate>

namespace gc::core {

void LoginState::decodeToday()
{
    // Read once, so the three parts belong to the same day even at midnight.
    const QDate today = QDate::currentDate();
    TodayYear = std::uint16_t(today.year());
    TodayMonth = std::uint16_t(today.month());
    TodayDay = std::uint16_t(today.day());
}

LoginState &loginState()
{
    static LoginState state;
    return state;
}

} // namespace gc::core
