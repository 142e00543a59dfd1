// Runs a program in gpsim and reads its RAM.
#pragma once
