// System update from a USB disk or a disc: the instruction file's lines carried
// out one by one (files, directories, scripts, flash images).
#pragma once

#include <stdio.h>

#include <string>

// The instruction file of the first USB disk (2, 3, ...) that has one, else of
// a mounted disc when no USB disk is mounted; its directory (with the trailing
// '/') goes to dir. Null when none was found; *medium says whether a disk or a
// disc was there to look at.
FILE* Update_Find_Instruction(std::string& dir, bool* medium);
// A USB disk or a mounted disc is there (the disks rescanned).
bool Update_Medium_Present();
// One instruction line, carried out with the medium directory dir.
void Update_Run_Line(const char* line, const std::string& dir);
// Page 74 and its modal run (returns unless the whole file was carried out).
void Update_FromUsb();
