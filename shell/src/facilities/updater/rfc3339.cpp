/*
 * Checks that a string is an RFC 3339 date-time by walking it once with one cursor. The helpers
 * each consume a fixed piece (a run of digits or one separator) and advance the cursor only on
 * success. The check rejects at the first mismatch, tests each field's range as soon as it is
 * read, and requires the text to end right after the time-zone suffix.
 */
#include "facilities/updater/rfc3339.h"

#include <cstddef>

namespace zobrin::facilities {
namespace {

// Reads exactly `count` digits at `pos` into `value`.
bool read_digits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
  // Fails without reading when fewer than `count` characters remain; a sign is not a digit, so
  // "-1" never passes.
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!read_digits(text, pos, 4, year) || !expect(text, pos, '-') || !read_digits(text, pos, 2, month) ||
      !expect(text, pos, '-') || !read_digits(text, pos, 2, day)) {
    return false;
  }
  // The month is tested first so days_in_month never indexes out of range; "2025-02-29" fails
  // here.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')) return false;
  ++pos;
  if (!read_digits(text, pos, 2, hour) || !expect(text, pos, ':') || !read_digits(text, pos, 2, minute) ||
      !expect(text, pos, ':') || !read_digits(text, pos, 2, second)) {
    return false;
  }
  // A leap second (60) is accepted on any date and at any hour and minute.
  if (hour > 23 || minute > 59 || second > 60) return false;  // 60: leap second
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t digits_start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    // The fraction may have any number of digits but at least one, so "09:30:00." fails.
    if (pos == digits_start) return false;
  }
  // "Z" must be the last character, so "09:30:00Zx" fails.
  if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) return pos + 1 == text.size();
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  ++pos;
  int offset_hour = 0, offset_minute = 0;
  if (!read_digits(text, pos, 2, offset_hour) || !expect(text, pos, ':') ||
      !read_digits(text, pos, 2, offset_minute)) {
    return false;
  }
  // Numeric offsets need the colon: "+02:00" passes, "+0200" fails at the expect, and nothing may
  // follow the minutes.
  return offset_hour <= 23 && offset_minute <= 59 && pos == text.size();
}

}  // namespace zobrin::facilities
