// Slots of the parameter vector `Settings` (float, 0..1000) that the add-in and the engine share
// through vesk() and belvanne(): one name for every slot either side writes or reads.
// vesk_slot names the main run's slots, belvanne_slot the correlation run's, which give the same
// indexes meanings of their own. A slot named here by its first index holds a group: six time
// fields (year, month, day, hour, minute, second), twelve months, or a block per direction sector.
#ifndef VELANTIS2_SLOTS_H
#define VELANTIS2_SLOTS_H

#ifdef __cplusplus

namespace velantis {

// Highest index of the vector.
inline constexpr int kSettingsLastSlot = 1000;

namespace vesk_slot {

// ---- Inputs the run writes before the call ----
// Fixed values the run writes and the engine does not read (kept as the exchange lays them out).
inline constexpr int kLibraryParameter0 = 0;        // 1
inline constexpr int kLibraryParameter14 = 14;      // 3
inline constexpr int kLibraryParameter181 = 181;    // 1
inline constexpr int kLibraryParameter332 = 332;    // 1
inline constexpr int kLibraryParameter335 = 335;    // -1000000
inline constexpr int kLibraryParameter336 = 336;    // 1000000
inline constexpr int kLibraryParameter337 = 337;    // 0
inline constexpr int kLibraryParameter338 = 338;    // 999.99
inline constexpr int kLibraryParameter339 = 339;    // 8
inline constexpr int kLibraryParameter340 = 340;    // 0
inline constexpr int kLibraryParameter341 = 341;    // 9
inline constexpr int kLibraryParameter347 = 347;    // 10
inline constexpr int kLibraryParameter381 = 381;    // 1

inline constexpr int kTopLevelHeight = 5;           // height of the highest level, m
inline constexpr int kSiteElevation = 6;            // m above sea level
inline constexpr int kSpeedBinCount = 7;            // 26
inline constexpr int kSpeedBinWidth = 8;            // m/s
inline constexpr int kCalmSpeed = 9;                // calm threshold, m/s
inline constexpr int kSectorBarSpeedLimits = 10;    // 10..12: upper speeds of the sector bar classes, m/s
inline constexpr int kSectorBarSpeedLimitCount = 3;
inline constexpr int kSectorCount = 13;             // number of direction sectors
inline constexpr int kWeibullMethod = 15;           // 2: the second fitting method, else the first
inline constexpr int kTimeStepSeconds = 16;
inline constexpr int kShearCoefficient = 17;        // power-law exponent given on the Input sheet
inline constexpr int kHubHeight = 18;               // tower height of the power curve, m
inline constexpr int kTiReferenceSpeed = 19;        // m/s
inline constexpr int kTiHalfBand = 20;              // half width of the turbulence speed band, m/s
inline constexpr int kCorrelationSeriesAsked = 21;  // 1 when a correlation series file is asked for, else -1
inline constexpr int kRangeLow = 22;
inline constexpr int kRangeHigh = 23;
inline constexpr int kPowerControlType = 24;        // 1 stall, 2 pitch
inline constexpr int kMonthlyAirDensity = 169;      // 169..180: given air density of month 1..12, kg/m3
inline constexpr int kLapseRate = 182;              // temperature lapse rate, K per km
inline constexpr int kMeanTemperature = 183;        // degC
inline constexpr int kAirDensityMethod = 184;       // 0 none, 1..3 the Input sheet's methods
inline constexpr int kEnergyShareForTime = 325;     // share of the turbine energy whose time is stated
inline constexpr int kPolarSpeedBins = 328;         // direction bins of the polar graph of wind speed
inline constexpr int kPolarTiBins = 329;            // ... of turbulence intensity
inline constexpr int kPolarInclinationBins = 330;   // ... of flow inclination
inline constexpr int kWindShearFileMode = 331;      // 0 none, 1 write the shear file, 2 read it
inline constexpr int kFlowAngleSpreadLimit = 342;   // limit of phi max - phi min at one time, degrees
inline constexpr int kFlowAngleRatioLow = 343;      // limits of (phi max - phi min) / sigma phi per height
inline constexpr int kFlowAngleRatioHigh = 344;
inline constexpr int kTiShearDayFirstHour = 373;    // hours of the day and night curves of TI vs shear
inline constexpr int kTiShearDayLastHour = 374;
inline constexpr int kTiBandLow = 375;              // turbulence speed band, m/s
inline constexpr int kTiBandHigh = 376;
inline constexpr int kShearStatsSpeedLow = 377;     // speed range of the shear statistics by direction
inline constexpr int kShearStatsSpeedHigh = 378;    // and temperature, m/s
inline constexpr int kTiShearNightFirstHour = 379;
inline constexpr int kTiShearNightLastHour = 380;
inline constexpr int kPolarBinsDefault = 394;       // direction bins of a polar graph not set otherwise
inline constexpr int kSpeedPolarSpeedLow = 395;     // speed range of the polar graph of wind speed, m/s
inline constexpr int kSpeedPolarSpeedHigh = 396;
inline constexpr int kInclinationPolarSpeedLow = 397;  // ... of flow inclination
inline constexpr int kInclinationPolarSpeedHigh = 398;

// ---- Control parameters (Advanced Options) ----
inline constexpr int kRemoveSeasonalBias = 46;
inline constexpr int kDirectionSpikeLimit = 50;     // degrees
inline constexpr int kMinimumBinHours = 60;
inline constexpr int kIcingCheck = 61;
inline constexpr int kSpeedSpikeLimit = 185;        // m/s
inline constexpr int kGustSpikeLimit = 186;         // m/s
inline constexpr int kShearMinimumR2 = 218;
inline constexpr int kSpeedLowLimit = 220;
inline constexpr int kSpeedHighLimit = 221;
inline constexpr int kDirectionLowLimit = 222;
inline constexpr int kDirectionHighLimit = 223;
inline constexpr int kGustLowLimit = 224;
inline constexpr int kGustHighLimit = 225;
inline constexpr int kCheckGustAboveMean = 226;
inline constexpr int kTiLowLimit = 227;             // %
inline constexpr int kTiHighLimit = 228;
inline constexpr int kTemperatureLowLimit = 229;
inline constexpr int kTemperatureHighLimit = 230;
inline constexpr int kSpeedRatioWarn = 235;         // vertical profile, U2/U1
inline constexpr int kSpeedRatioReject = 236;
inline constexpr int kGustRatioWarn = 237;
inline constexpr int kGustRatioReject = 238;
inline constexpr int kRatioMultiplierBelow5 = 239;  // multipliers of the ratio limits by speed band, m/s
inline constexpr int kRatioMultiplier5To10 = 240;
inline constexpr int kRatioMultiplier10To15 = 241;
inline constexpr int kRatioMultiplierAbove15 = 242;
inline constexpr int kRatioBandMultipliers = kRatioMultiplierBelow5;  // the four bands in that order
inline constexpr int kBandCount = 4;
inline constexpr int kDirectionBandMultipliers = 243;  // 243..246: copies of 239..242
inline constexpr int kDirectionDiffWarn = 247;      // degrees
inline constexpr int kDirectionDiffReject = 248;
inline constexpr int kMinMonthlyCompleteness = 249;  // %
inline constexpr int kRejectFrozenVane = 287;
inline constexpr int kRejectFrozenCup = 288;
inline constexpr int kSpectraSegmentDays = 291;
inline constexpr int kTimeStepTolerance = 292;      // %
inline constexpr int kControlALowLimit = 293;
inline constexpr int kControlAHighLimit = 294;
inline constexpr int kVerticalProfileChecks = 295;
inline constexpr int kControlBLowLimit = 296;
inline constexpr int kControlBHighLimit = 297;
inline constexpr int kControlCLowLimit = 298;
inline constexpr int kControlCHighLimit = 299;
inline constexpr int kComparisonMinSpeedBin = 300;  // in-situ comparison of anemometers
inline constexpr int kComparisonMaxSpeedBin = 301;
inline constexpr int kComparisonAutoSector = 302;
inline constexpr int kComparisonMinDirection = 303;
inline constexpr int kComparisonMaxDirection = 304;
inline constexpr int kComparisonDays = 305;
inline constexpr int kControlAIsDirectionSdv = 323;
inline constexpr int kControlBIsMinimumSpeed = 324;
inline constexpr int kSpeedRangeRatioLow = 333;     // (Umax - Umin) / Usdv above calms
inline constexpr int kSpeedRangeRatioHigh = 334;
inline constexpr int kRejectShortTimeStep = 346;
inline constexpr int kFrozenCupMinTemperature = 352;  // degC
inline constexpr int kDirectionSdvAlpha = 356;
inline constexpr int kDirectionSdvBeta = 357;
inline constexpr int kTiDetrending = 359;
inline constexpr int kGeneralChecks = 366;

// ---- Outputs the engine writes ----
inline constexpr int kFailedLine = 1;               // line of the data file that failed
inline constexpr int kFailedFile = 2;               // position of that file in the data-file table
inline constexpr int kErrorCount = 3;
inline constexpr int kWarningCount = 4;
inline constexpr int kMeanSpeed = 25;
inline constexpr int kMeanTi = 26;
inline constexpr int kMeanWindPower = 27;           // W/m2
inline constexpr int kTotalWindEnergy = 28;         // kWh/m2
inline constexpr int kExpectedProduction = 29;      // kWh
inline constexpr int kWeibullK = 30;
inline constexpr int kWeibullC = 31;
inline constexpr int kRecordCount = 32;
inline constexpr int kCalmCount = 33;
inline constexpr int kMissingCount = 34;
inline constexpr int kMissingPercent = 35;
inline constexpr int kLibraryVersion = 37;
inline constexpr int kCounterClockwiseRotations = 38;  // most successive vane turns through north
inline constexpr int kClockwiseRotations = 39;
inline constexpr int kRunSeconds = 45;
inline constexpr int kDirectionAtReferenceHeight = 47;  // 1 when the vane is at the anemometer's height
inline constexpr int kMainBlockNotTwelveMonths = 48;    // 0: the main tables use the 12-month block
inline constexpr int kLeastCompleteMonth = 49;      // month below the completeness limit, 0 none
inline constexpr int kMainSector = 55;
inline constexpr int kMainSectorShare = 56;
inline constexpr int kSecondSector = 57;
inline constexpr int kSecondSectorShare = 58;
inline constexpr int kHubTurbulenceWritten = 59;    // 1 when the hub-height turbulence file exists
inline constexpr int kCapacityFactor = 136;         // %
inline constexpr int kMeanSpeedHub = 141;
inline constexpr int kSpeedStandardDeviation = 142;
inline constexpr int kFaultSecondTime = 145;        // 145..149: record times quoted by result code 21
inline constexpr int kFaultFirstTime = 150;         // 150..154 (no seconds)
inline constexpr int kFaultTimeFields = 5;
inline constexpr int kMaxSpeed = 155;
inline constexpr int kMaxSpeedTime = 156;           // 156..161
inline constexpr int kMaxGust = 162;
inline constexpr int kMaxGustTime = 163;            // 163..168
inline constexpr int kFirstRecordTime = 187;        // 187..192
inline constexpr int kLastRecordTime = 193;         // 193..198
inline constexpr int kMeanAirDensity = 199;
inline constexpr int kMaxSpeedHub = 200;
inline constexpr int kProductionFromData = 201;     // kWh a year
inline constexpr int kCapacityFactorFromData = 202;   // %
inline constexpr int kProductionFromWeibull = 203;
inline constexpr int kCapacityFactorFromWeibull = 204;
inline constexpr int kMonthShareFromData = 205;     // 205..216: month's production / slot 201
inline constexpr int kAnnualMeanSpeedHub = 217;
inline constexpr int kAcceptedShearShare = 219;
inline constexpr int kAnnualMeanSpeed = 250;
inline constexpr int kMonthShareFromWeibull = 251;  // 251..262: month's production / slot 203
inline constexpr int kMonthWeibullK = 263;          // 263..274
inline constexpr int kMonthWeibullC = 275;          // 275..286
inline constexpr int kAutocorrelationHour = 289;
inline constexpr int kAutocorrelationStep = 290;
inline constexpr int kMonthMeasuredAirDensity = 311;  // 311..322; 0 or less: no measurement
inline constexpr int kEnergyShareTime = 326;        // share of the time giving slot 325's energy
inline constexpr int kEnergyShareSeconds = 327;     // time taken by that statement, s
inline constexpr int kSectorBlocks = 401;           // six blocks of one slot per sector, see Sector*

// ---- Counters of the data check ----
inline constexpr int kDirectionSpikes = 51;
inline constexpr int kSpeedSpikes = 53;
inline constexpr int kGustSpikes = 54;
inline constexpr int kIcingRecords = 62;
inline constexpr int kReplicateRecords = 135;
inline constexpr int kSpeedRangeRatioErrors = 348;
inline constexpr int kFrozenVaneErrors = 349;
inline constexpr int kFrozenCupErrors = 350;
inline constexpr int kShortTimeStepWarnings = 351;
inline constexpr int kControlARangeErrors = 353;
inline constexpr int kControlBRangeErrors = 354;
inline constexpr int kControlCRangeErrors = 355;
inline constexpr int kDirectionSdvHeightErrors = 358;
inline constexpr int kSpeedRangeErrors = 360;
inline constexpr int kDirectionRangeErrors = 361;
inline constexpr int kGustRangeErrors = 362;
inline constexpr int kTemperatureRangeErrors = 363;
inline constexpr int kSpeedProfileErrors = 364;
inline constexpr int kDirectionProfileErrors = 365;
inline constexpr int kGustProfileErrors = 367;
inline constexpr int kTiRangeErrors = 368;
inline constexpr int kExcludedRecords = 369;
inline constexpr int kExcludedPeriods = 370;
inline constexpr int kFlowAngleRatioErrors = 371;
inline constexpr int kFlowAngleSpreadErrors = 372;
inline constexpr int kHumidityRangeErrors = 382;
inline constexpr int kGustBelowMeanErrors = 383;
inline constexpr int kMinimumAboveMeanErrors = 384;
inline constexpr int kShortLines = 385;
inline constexpr int kWrongTimeLines = 386;
inline constexpr int kWrongDateLines = 387;
inline constexpr int kWrongNumberLines = 388;
inline constexpr int kLowDirectionSdvErrors = 389;
inline constexpr int kNegativeDirectionSdvErrors = 390;
inline constexpr int kRotorSpeedErrors = 391;
inline constexpr int kExcessRecords = 392;
inline constexpr int kLidarFirmwareFixes = 393;

// Month m = 1..12 of a twelve-slot group.
constexpr int Month(int first, int m) { return first + m - 1; }
// Sector k = 1..n of the per-sector blocks (n = the run's sector count).
constexpr int SectorWeibullK(int /*n*/, int k) { return kSectorBlocks - 1 + k; }
constexpr int SectorWeibullC(int n, int k) { return kSectorBlocks - 1 + n + k; }
constexpr int SectorEnergyShare(int n, int k) { return kSectorBlocks - 1 + 2 * n + k; }
constexpr int SectorTi(int n, int k) { return kSectorBlocks - 1 + 3 * n + k; }  // 0: none
constexpr int SectorRecordShare(int n, int k) { return kSectorBlocks - 1 + 4 * n + k; }
constexpr int SectorMeanSpeed(int n, int k) { return kSectorBlocks - 1 + 5 * n + k; }

}  // namespace vesk_slot

namespace belvanne_slot {

// ---- Inputs ----
inline constexpr int kLibraryParameter0 = 0;        // 1, not read by the engine
inline constexpr int kAveragingHours = 1;           // 0: no averaging
inline constexpr int kBinCount = 2;
inline constexpr int kBinWidth = 3;                 // m/s
inline constexpr int kSectorCount = 4;
inline constexpr int kMissingValue = 5;             // 999.999
inline constexpr int kMinHours = 6;
inline constexpr int kCalmSpeed = 7;                // m/s
inline constexpr int kRegressionForm = 9;
inline constexpr int kSuperCorrelation = 10;        // 1 in a run of many pairs, else 0
inline constexpr int kKeepIntermediateFiles = 11;   // 1 keeps, 0 erases
inline constexpr int kTimeStepTolerance = 12;       // %
inline constexpr int kSegmentDays = 13;
inline constexpr int kPeriodHours = 14;             // 24 unless given
inline constexpr int kWaspTabAdjustment = 16;       // 1 when the adjustment file was written

// ---- Outputs ----
inline constexpr int kRefStart = 100;               // 100..105, six time fields
inline constexpr int kRefEnd = 106;
inline constexpr int kTargetStart = 112;
inline constexpr int kTargetEnd = 118;
inline constexpr int kRefCount = 124;
inline constexpr int kTargetCount = 125;
inline constexpr int kTimeShiftMinutes = 126;
inline constexpr int kRefMainSector = 127;
inline constexpr int kTargetMainSector = 128;
inline constexpr int kPairsRefMainSector = 129;     // main sectors of the paired records above calms
inline constexpr int kPairsTargetMainSector = 130;
inline constexpr int kPairsRefMainSectorShare = 131;
inline constexpr int kPairsTargetMainSectorShare = 132;
inline constexpr int kSpeedRatio = 133;             // mean target speed / mean reference speed
inline constexpr int kPairedShare = 134;            // paired records / target records
inline constexpr int kAveragingHoursUsed = 135;
inline constexpr int kRefStepMinutes = 136;
inline constexpr int kTargetStepMinutes = 137;
inline constexpr int kCommonStepMinutes = 138;
inline constexpr int kNoSdv = 139;                  // 1 when a series has no speed SDV
inline constexpr int kNoGust = 140;
inline constexpr int kRunSeconds = 141;
inline constexpr int kMeanAbsDeviation = 143;
inline constexpr int kMeanDeviation = 149;
inline constexpr int kRmsDeviation = 150;
inline constexpr int kStdUncertainty = 151;
inline constexpr int kFirstOutput = kRefStart;      // the outputs lie in kFirstOutput..kLastOutput
inline constexpr int kLastOutput = kStdUncertainty;

}  // namespace belvanne_slot

}  // namespace velantis

#endif  // __cplusplus
#endif  // VELANTIS2_SLOTS_H
