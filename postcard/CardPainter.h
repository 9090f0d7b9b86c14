#pragma once
// Draws the card's texts. One painter for the screen and the paper: the painter works in
// twips, so what is seen is what is printed.

#include "postcard/CardLayout.h"

#include <QFont>
#include <QStringList>

class QPainter;

// The font of a label at its size, in twips (one point is 20 twips).
QFont faceFont(const FaceLabel& label);

// The rows a label shows: its caption's lines, each wrapped at the label's width, as many
// as fit its height at one em a row.
QStringList faceRows(const FaceLabel& label);

// How many rows of one em the label's height holds.
int rowsThatFit(const FaceLabel& label);
// True when every row of the caption shows.
bool captionFits(const FaceLabel& label);

// Draws one label (when visible) with its top-left corner at its place.
void paintFaceLabel(QPainter& p, const FaceLabel& label);

// Draws a postcode digit with its ink in the middle of its box (the label).
void paintPostcodeDigit(QPainter& p, const FaceLabel& label);

// Draws every visible label of the face.
void paintCardFace(QPainter& p, const CardFace& face);

// The design fonts stand for installed Japanese fonts: a Mincho for the address, as
// postcards are addressed.
void installPostcardFonts();
