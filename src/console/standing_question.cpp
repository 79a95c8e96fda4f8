/*
 * Scoped objects write what is being waited for into one shared record and reset it when they end;
 * key checks read that record.
 */
#include "console/standing_question.h"

#include "console/numbers.h"

constinit StandingQuestion Question{};

Asking::Asking(uint8_t first, uint8_t second, uint8_t third, bool field) {
  Question.Answers[0] = first;
  Question.Answers[1] = second;
  Question.Answers[2] = third;
  Question.AnswerCount = third != 0 ? 3 : 2;
  Question.Field = field;
}

Asking::~Asking() {
  // Resets the whole record; an enclosing question is not restored.
  Question = StandingQuestion{};
}

bool QuestionTakesKey(uint16_t keyWord) {
  const uint8_t ch = static_cast<uint8_t>(keyWord & 0xFF);
  // Only the key is upper-cased, so letters in Answers must already be upper case.
  const uint8_t code = UpCase(ch != 0 ? ch : static_cast<uint8_t>(keyWord >> 8));
  for (uint8_t i = 0; i < Question.AnswerCount; ++i)
    if (Question.Answers[i] == code) return true;
  return false;
}

AwaitingAnyKey::AwaitingAnyKey() {
  Question.AnyKey = true;
}

AwaitingAnyKey::~AwaitingAnyKey() {
  Question.AnyKey = false;
}
