#pragma once
// The sample set the benchmark works on, in one place: the files it holds
// and the keys that walk through every screen of it.
#include <string_view>

// The five script files a save writes, as the sample set names them.
constexpr std::string_view SampleFiles[] = {"KYT.CFG", "KYT.SPL", "KYT.PVP", "DUNGEON.MOV",
                                            "RELOG.KYT"};
constexpr std::string_view SampleConfiguration = "KYT.CFG";
constexpr std::string_view SampleMovementFile = "DUNGEON.MOV";

// From the start-up screen: the main menu, each file's editor and back,
// troubleshooting and back, and the quit key, which changes nothing.
// Every key but the last brings another screen.
constexpr std::string_view SampleWalk = "\r1q2q3q4q5q7\r0";
