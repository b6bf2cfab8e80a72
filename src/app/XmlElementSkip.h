#pragma once

class QXmlStreamReader;

// Elements nested deeper than this inside a skipped element mark the file as damaged.
constexpr int MaxSkippedXmlDepth = 32;

// Called on a start tag: reads past the element and everything in it. Without recursion, so a file
// nested thousands deep cannot exhaust the stack; nesting deeper than MaxSkippedXmlDepth raises an
// error on the reader (which then reads as at its end) and returns false.
bool SkipXmlElement(QXmlStreamReader& reader);
