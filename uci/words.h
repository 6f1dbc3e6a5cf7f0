// uci/words.h: the word helpers of the command parsers
#pragma once

void        normalizeLine(char* line);      // tabs to spaces, runs to one space, no blank at either end
const char* nextWord(const char* word);     // start of the word after this one; words are split at runs of spaces
bool        wordIs(const char* word, const char* name);   // the word is name, whole
int         readNumber(const char* text);   // decimal integer after blanks, saturated to int; 0 without digits
int         copyWord(const char* word, char* text, int capacity);   // the word's first capacity - 1
                                            // characters at most, zero-terminated; the word's length
int         moveWordText(const char* word, char* text);   // the word as move text into text (room for 6)
                                            // when it is 4 or 5 characters long; its length, else 0
