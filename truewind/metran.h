// Reading and decoding ARVO transmission lines into arvo_tran.
#pragma once

#include <cstdio>

// Reads one line of at most size-1 characters into buffer, without its
// newline. Returns the characters stored, plus one when a newline ended the
// line; 0 when stream is null or nothing could be read. Longer lines arrive
// in pieces of size-1 characters.
int readline(char* buffer, int size, std::FILE* stream);

// Splits a string at `separator` in place: a non-null string starts a scan,
// null continues it. Empty tokens come back as empty strings; after the last
// token every call returns null. One scan at a time (static state).
char* get_token(char* string, char separator);

// The line's checksum: 1 correct, 0 no '*' in the line, -1 wrong checksum or
// a line not beginning with '$' (then "Not correct format" is printed on out).
int test_checksum(const char* line, std::FILE* out = stdout);

// Reads and decodes one line from stream into arvo_tran: 1 when a line was
// decoded (whatever its checksum), -1 at end of input. Messages go to out.
int metran_rdln(std::FILE* stream, std::FILE* out = stdout);
