#pragma once

// Control kinds (attribute 0 of a control record). 6, 7 and 8 are the editor's selection
// entries, delete markers and paste markers, which stay in a page's control list.
enum ControlKind : int {
    KIND_SELECTION_ENTRY = 6,
    KIND_DELETE_MARKER = 7,
    KIND_PASTE_MARKER = 8,
    KIND_LINE = 0x30,
    KIND_RECTANGLE = 0x31,
    KIND_ELLIPSE = 0x32,
    KIND_STATIC_TEXT = 0x33,
    KIND_STATIC_PICTURE = 0x34,
    KIND_GROUP_BOX = 0x35,
    KIND_PANEL = 0x36,
    KIND_NUMBER = 0x62,
    KIND_ASCII = 0x64,
    KIND_PROGRESS_BAR = 0x66,
    KIND_PICTURE_SWITCH = 0x67,
    KIND_POINTER = 0x68,
    KIND_BIT_BUTTON = 0x69,
    KIND_WORD_BUTTON = 0x6A,
    KIND_FUNCTION_BUTTON = 0x6B,
    KIND_WAVEFORM = 0x6C,
    KIND_TIME = 0x6D,
    KIND_TABLE = 0x6E,
    KIND_DYNAMIC_TEXT = 0x6F,
    KIND_KEY = 0x70,
    KIND_PRESHOW_BOX = 0x71,
    KIND_TEXT_EDIT = 0x72,
    KIND_QR_CODE = 0x73,
};
