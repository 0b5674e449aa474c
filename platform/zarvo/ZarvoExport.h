/*
 * Keeps marked symbols visible outside the library under hidden default visibility.
 */
#pragma once

#define ZARVO_EXPORT __attribute__((visibility("default")))
