// uci/words.cpp: the word helpers of the command parsers
#include "uci/words.h"
#include <climits>
#include <cstring>

// UCI allows any run of spaces and tabs between tokens and around a line: a tab reads as a
// space, a run as one space, and nothing is left at either end.
void normalizeLine(char* line) {
    char* out = line;
    for (const char* in = line; *in; in++) {
        char c = *in == '\t' ? ' ' : *in;
        if (c == ' ' && (out == line || out[-1] == ' ')) continue;
        *out++ = c;
    }
    if (out > line && out[-1] == ' ') out--;
    *out = 0;
}

const char* nextWord(const char* word) {
    while (*word && *word != ' ') word++;
    while (*word == ' ') word++;
    return word;
}

bool wordIs(const char* word, const char* name) {
    size_t length = strlen(name);
    return !strncmp(word, name, length) && (word[length] == ' ' || !word[length]);
}

int copyWord(const char* word, char* text, int capacity) {
    int length = 0;
    while (word[length] && word[length] != ' ') length++;
    int kept = length < capacity - 1 ? length : capacity - 1;
    memcpy(text, word, size_t(kept));
    text[kept] = 0;
    return length;
}

// Coordinate notation: two squares, and a promotion piece after them. Longer or shorter
// words are no move; parseMove judges the letters.
int moveWordText(const char* word, char* text) {
    int length = copyWord(word, text, 6);
    return length >= 4 && length <= 5 ? length : 0;
}

int readNumber(const char* text) {
    while (*text == ' ' || *text == '\t') text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) value = INT_MAX + 1LL;   // saturate; no wider value is ever needed
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int(value);
}
