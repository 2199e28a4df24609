// C interface of the Velantis computation engine (libvelantis2.so).
// Every argument is passed by reference; arrays are passed as the address of their lowest
// element and laid out column-major (first index fastest). Single = float (IEEE binary32),
// Long = int32_t, Integer = int16_t. The caller allocates every array.
//
// Exchange files are read from and written to the working folder. The add-in names it once
// with velantis2_set_working_folder() before the first call; without it the engine uses the
// process's current folder. The engine never changes the current folder.
#ifndef VELANTIS2_H
#define VELANTIS2_H

#include <stdint.h>

#if defined(__GNUC__)
#define VELANTIS2_API __attribute__((visibility("default")))
#else
#define VELANTIS2_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version of this interface; the add-in refuses an engine of another version. */
VELANTIS2_API int32_t velantis2_interface_version(void);

/* Working folder of the exchange files (vesk.ini, PeriodsToExclude.txt, Velantis.log, ...).
   path: NUL-terminated UTF-8 folder path; NULL or "" returns to the current folder. */
VELANTIS2_API void velantis2_set_working_folder(const char* path);

/* Main analysis of a run. Reads vesk.ini, PeriodsToExclude.txt (optional), ModifyShear.txt
   (when Settings[kWindShearFileMode] is 1 or 2) and the data files, fills the arrays and the output slots of
   Settings, writes the engine's output files into the working folder and always sets
   LibraryResult (0 success, 1..24 failure). Shapes (first index fastest):
     Q = 1..QuantityCount, N = 1..MaxLevels, k = 1..5, h = 0..23, d = 1..31, m = 1..12,
     y = StartYear..EndYear, s = 1..SectorCount, b = 1..SpeedBinCount (26). */
VELANTIS2_API void vesk(
    float* PolarSectorEdges,          /*  1 (1..65), filled with the 64-sector limits        */
    float* PolarTimeShare,            /*  2 (block 0..13, sector 1..64), percent             */
    float* PolarEnergyShare,          /*  3 (0..13, 1..64), percent                          */
    const int32_t* PolarSectorCount,  /*  4 constant 64                                       */
    float* PolarMeanSpeed,            /*  5 (0..12, 1..64)                                    */
    float* PolarMaxSpeed,             /*  6 (0..12, 1..64)                                    */
    float* PolarGust,                 /*  7 (0..12, 1..64)                                    */
    float* Settings,                  /*  8 (0..1000) in/out                                  */
    const int32_t* PowerCurvePoints,  /*  9                                                   */
    const float* PowerCurveSpeed,     /* 10 (1..100) m/s, not density-corrected              */
    const float* PowerCurvePower,     /* 11 (1..100) kW                                       */
    const int32_t* StartYear,         /* 12                                                   */
    const int32_t* EndYear,           /* 13                                                   */
    const int32_t* MaxLevels,         /* 14                                                   */
    const int32_t* QuantityCount,     /* 15                                                   */
    float* HourlyStats,               /* 16 (Q, N, k, h, d, m, y)                            */
    float* DailyStats,                /* 17 (Q, N, k, d, m, y)                               */
    float* MonthlyStats,              /* 18 (Q, N, k, m, y)                                  */
    float* YearlyStats,               /* 19 (Q, N, k, y)                                     */
    int32_t* HourlyCount,             /* 20 (Q, N, h, d, m, y)                               */
    int32_t* DailyCount,              /* 21 (Q, N, d, m, y)                                  */
    int32_t* MonthlyCount,            /* 22 (Q, N, m, y)                                     */
    int32_t* YearlyCount,             /* 23 (Q, N, y)                                        */
    float* ClimHourlyStats,           /* 24 (Q, N, k, h, d, m)                               */
    float* ClimDailyStats,            /* 25 (Q, N, k, d, m)                                  */
    float* ClimMonthlyStats,          /* 26 (Q, N, k, m)                                     */
    float* OverallStats,              /* 27 (Q, N, k)                                        */
    int32_t* ClimHourlyCount,         /* 28 (Q, N, h, d, m)                                  */
    int32_t* ClimDailyCount,          /* 29 (Q, N, d, m)                                     */
    int32_t* ClimMonthlyCount,        /* 30 (Q, N, m)                                        */
    int32_t* OverallCount,            /* 31 (Q, N)                                           */
    float* SectorBinHourMonthStats,   /* 32 (s, b, h, m, k)                                  */
    int32_t* SectorBinHourMonthCounts,/* 33 (s, b, h, m)                                     */
    float* SectorBinHourStats,        /* 34 (s, b, h, k)                                     */
    int32_t* SectorBinHourCounts,     /* 35 (s, b, h)                                        */
    float* SectorBinStats,            /* 36 (s, b, k)                                        */
    int32_t* SectorBinCounts,         /* 37 (s, b)                                           */
    float* BinStats,                  /* 38 (b, k)                                           */
    int32_t* BinCounts,               /* 39 (b)                                              */
    float* SectorStats,               /* 40 (s, k)                                           */
    int32_t* SectorCounts,            /* 41 (s)                                              */
    float* SpeedUpRatios,             /* 42 (s, b, k)                                        */
    int32_t* SpeedUpCounts,           /* 43 (s, b)                                           */
    const int32_t* SectorCount,       /* 44 1..64                                            */
    const int32_t* SpeedBinCount,     /* 45 constant 26                                      */
    float* SectorLevelTable,          /* 46 (sector 1..n+1, block 0..13, level 1..MaxLevels+1,
                                               parameter 1..2: Weibull k, C)                  */
    int32_t* LibraryResult);          /* 47 out                                               */

/* Correlation of a reference and a target series (reads Belvanne.Ini). */
VELANTIS2_API void belvanne(
    float* CorrResults,               /*  1 (stat 0..6, qty 0..2, bin 0..40, sector 0..65)  */
    float* CorrResultsBySector,       /*  2 (0..65, 0..40, 0..2, 0..6)                      */
    const float* CorrSectorLimits,    /*  3 (0..64)                                         */
    float* CorrBinLimits,             /*  4 (0..40)                                         */
    int32_t* CorrQuarterFlags,        /*  5 (sector-1 0..63, site 0..1)                     */
    const int32_t* SectorCapacity,    /*  6 constant 64                                     */
    const int32_t* BinCapacity,       /*  7 constant 40                                     */
    float* Settings,                  /*  8 (0..1000) in/out                                */
    float* CorrSectorValues1,         /*  9 (0..63)                                         */
    float* CorrSectorValues2,         /* 10 (0..63)                                         */
    int32_t* LibraryResult);          /* 11 out                                             */

/* Bins a ratio or a standard deviation of series by direction (modes 1, 2, 4, 5). */
VELANTIS2_API void dir_binning(
    const float* SeriesA, const float* SeriesB, const float* SeriesC, const float* SeriesD,
    const float* Direction, const int32_t* RecordCount,
    const float* LowerSpeed, const float* UpperSpeed,
    const int32_t* BinCount, const int32_t* Mode,
    float* BinAngle,                  /* (0..nb) */
    float* BinValue,                  /* (0..nb-1) */
    float* BinSdv, float* BinMinimum, float* BinMaximum,
    int32_t* BinRecordCount,          /* (0..nb-1) */
    int32_t* TotalCount);

/* R^2 of the given line y = slope * x + intercept over n point pairs (no fit). */
VELANTIS2_API float rtwo(const float* X, const float* Y, const int32_t* N, const float* Slope,
                         const float* Intercept);

/* 0-based index of the largest element of Series among First..Last (always 0..Npoi-1).
   MinValue, MaxValue: the smallest and largest value; IdxMin: index of the smallest. */
VELANTIS2_API void loc_minmax(const float* Series, const int32_t* Npoi, const int32_t* First,
                              const int32_t* Last, float* MinValue, float* MaxValue,
                              int32_t* IdxMin, int32_t* IdxMax);

/* Splits a packed record time (signed seconds since 2000-01-01 00:00:00, no time zone). */
VELANTIS2_API void timeunpack(const int32_t* Packed, int16_t* Year, int16_t* Month, int16_t* Day,
                              int16_t* Hour, int16_t* Minute, int16_t* Second);

#ifdef __cplusplus
}
#endif

#endif
