// How the program hands the page its standing question as one number
// (SelfdocQuestion): an answer key in each byte from the lowest, the first
// lowest, and an input field as one bit above them. The page reads the
// layout from the generated facts.
#pragma once

constexpr int QuestionAnswerBits = 8;
constexpr int QuestionFieldBit = 24;
static_assert(QuestionFieldBit >= 3 * QuestionAnswerBits, "the field bit above three answers");
