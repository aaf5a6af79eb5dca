#pragma once

#include <functional>

namespace tv {

// A calendar date and time as days since 1899-12-30, the time of day as the fraction.
using TDateTime = double;

// Where the core asks for "now" (local time); tests give a fixed clock.
using Clock = std::function<TDateTime()>;

TDateTime SystemNow();
Clock SystemClock();

// False (and `out` untouched) when the numbers are not a calendar date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0);
void DecodeDate(TDateTime t, int& year, int& month, int& day);
void DecodeTime(TDateTime t, int& hour, int& minute, int& second);

}  // namespace tv
