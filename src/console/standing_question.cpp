#include "console/standing_question.h"

constinit StandingQuestion Question{};

Asking::Asking(uint8_t first, uint8_t second, uint8_t third, bool field) {
  Question.Answers[0] = first;
  Question.Answers[1] = second;
  Question.Answers[2] = third;
  Question.AnswerCount = third != 0 ? 3 : 2;
  Question.Field = field;
}

Asking::~Asking() {
  Question = StandingQuestion{};
}
