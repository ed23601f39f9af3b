// SPDX-License-Identifier: MIT
#pragma once
// The character sets that get a table at build time: the 8-bit sets of
// the C library's list of supported locales, and the rest of the ISO-8859,
// Windows and KOI8 families. Read by the tool that makes the tables and by
// their test, not by the program.
const char* const TabledCharsets[] = {
    "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-6",
    "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-13",
    "ISO-8859-14", "ISO-8859-15", "ISO-8859-16", "CP1250",      "CP1251",      "CP1252",
    "CP1253",      "CP1254",      "CP1255",      "CP1256",      "CP1257",      "CP1258",
    "KOI8-R",      "KOI8-U",      "KOI8-T",      "KOI8-RU",     "ARMSCII-8",   "GEORGIAN-PS",
    "PT154",       "RK1048",      "TIS-620"};
