// What the program asks while it waits for the answer: the keys that a
// question on the status row takes, or an input field. A platform without
// a keyboard of its own (a phone) offers these as buttons.
#pragma once

#include <stdint.h>

struct StandingQuestion {
  // The keys that answer, as ReadKey gives them (Enter 13, Esc 27); no
  // answer while nothing is asked.
  uint8_t Answers[3];
  uint8_t AnswerCount;
  // A line of text is edited: any character besides the answers.
  bool Field;
  // Nothing is asked, and any key goes on (the help box).
  bool AnyKey;
  // While Field is set, where its cells stand on the row, for a platform
  // that reads the field off the screen: a colour alone may not tell them.
  uint8_t FieldColumn;
  uint8_t FieldWidth;
};

extern StandingQuestion Question;

// The question as one word for a platform that asks across a boundary (the
// page): answer I in bits 8 * I .. 8 * I + 7, and the field flag at
// QuestionFieldBit; 0 when nothing is asked.
constexpr int QuestionAnswerBits = 8;
constexpr int QuestionFieldBit = 24;
static_assert(static_cast<int>(sizeof StandingQuestion::Answers) * QuestionAnswerBits <=
              QuestionFieldBit);

// Whether a BIOS key word answers the question that stands. The questions
// read plain codes, upper-cased: a two-byte key counts as its second code,
// so the Down arrow (scan code 80) answers as P.
bool QuestionTakesKey(uint16_t keyWord);

// Any key goes on while this lives.
class AwaitingAnyKey {
 public:
  AwaitingAnyKey();
  ~AwaitingAnyKey();
  AwaitingAnyKey(const AwaitingAnyKey&) = delete;
  AwaitingAnyKey& operator=(const AwaitingAnyKey&) = delete;
};

// The question stands while this lives; it is answered when this ends.
class Asking {
 public:
  Asking(uint8_t first, uint8_t second, uint8_t third = 0, bool field = false);
  ~Asking();
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;
};
