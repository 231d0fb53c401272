// Command ids of the stage window. Menus, accelerators, presenter keys and
// the stage's buttons all send these numbers; Dispatch maps each to its owner.
#pragma once

enum Command : int {
    // The draw.
    kCmdStartEvent = 32955,
    kCmdRollStopNext = 32829,
    kCmdCancelRoll = 33631,
    kCmdUnlock = 33687,
    kCmdEndEvent = 32772,
    kCmdWinnersManagement = 32861,
    kCmdWinnersManagementMidway = 33741,
    kCmdAwards = 32779,
    kCmdAddAwardsMidway = 33633,
    kCmdParticipants = 32869,
    kCmdAddParticipantsMidway = 33632,
    kCmdSound = 32782,
    kCmdAntiMisPress = 33714,
    kCmdClearAwardLists = 33282,

    // Playback screens.
    kCmdPlayAllWinners = 33262,
    kCmdPlayCurrentWinners = 33263,
    kCmdPlayChosenWinners = 33264,
    kCmdPlayParticipants = 32947,
    kCmdToggleWinnersPlay = 32971,
    kCmdToggleParticipantsPlay = 32972,
    kCmdLeaveWinners = 32865,
    kCmdLeaveParticipants = 32956,

    // Music, one-key print and export.
    kCmdToggleMusic1 = 32974,
    kCmdToggleMusic2 = 32975,
    kCmdOneKeyPrint = 33751,
    kCmdOneKeyExport = 33755,

    // Appearance edit mode.
    kCmdEditMain = 33180,
    kCmdEditWinners = 33181,
    kCmdEditParticipants = 33182,
    kCmdEditBackground = 33298,
    kCmdEditTitles = 33300,
    kCmdEditRollingArea = 33251,
    kCmdEditOtherAreas = 33299,
    kCmdEditFrame = 33682,
    kCmdEditLogo = 33778,
    kCmdEditWinnersPlayArea = 33258,
    kCmdEditParticipantsPlayArea = 33259,
    kCmdEditBackup = 33169,
    kCmdEditDefaults = 33136,
    kCmdEditSave = 33170,
    kCmdEditCancel = 33252,

    // Window modes and the second screen.
    kCmdFullScreen = 33636,
    kCmdWindowed = 33791,
    kCmdSecondScreen = 33640,
    kCmdLeaveSecondScreenKey = 33645,
    kCmdWindowPosition = 33792,
    kCmdSecondScreenHelp = 33649,

    // Information and help.
    kCmdMusicKeysInfo = 33628,
    kCmdPrintKeyInfo = 33629,
    kCmdExportKeyInfo = 33717,
    kCmdInterleaveInfo = 33776,
    kCmdEscInfo = 33784,
    kCmdShortcutTable = 33794,
    kCmdQuickStart = 33652,
    kCmdAdvancedUsage = 33661,
    kCmdHelpCenter = 32852,
    kCmdDemoVideos = 33793,
    kCmdWebsite = 32805,
    kCmdAbout = 32773,

    // Menu headings: captions only.
    kCmdHeadingWinners = 33788,
    kCmdHeadingParticipants = 33786,
    kCmdHeadingOther = 33785,
    kCmdHeadingEdit = 33372,

    kCmdMinimize = 32802,
    kCmdQuit = 32801,
};
