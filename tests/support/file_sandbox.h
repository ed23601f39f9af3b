// SPDX-License-Identifier: MIT
#pragma once
// Runs that type at random may name any file: the movement name is free
// text, so "/x" or "../x" would make a save write outside the test's folder
// (as root, anywhere). Inside the sandbox the file calls write only to names
// in the current folder (no "/" in them); a write anywhere else fails with
// EACCES, as on a write-protected disk. Reading stays free, except that
// outside the folder anything but a regular file or a folder is refused
// with EACCES before it is opened (the program refuses it with error 5 once
// it is open, so nothing changes but that no device is ever opened).
#include <filesystem>
#include <map>
#include <string>

void EnterFileSandbox();  // wraps the file calls in use
void LeaveFileSandbox();  // back to the calls in use before
extern int SandboxRefusals;
extern int SandboxWrites;  // calls that created, wrote, renamed or removed a file

// A folder's entries by name, each with its bytes ("" for anything but a
// regular file), to see that a run changed nothing or exactly what it says.
using FolderContents = std::map<std::string, std::string>;
FolderContents ReadFolder(const std::filesystem::path& folder);
// The names of two listings that differ, and how, for a failure message.
std::string FolderDifference(const FolderContents& expected, const FolderContents& actual);
