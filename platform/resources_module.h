// The in-memory form of a resource module, as the resource generator (ui/res/resgen.cpp)
// writes it: a resource library exports qorww_resource_module(); a program that embeds
// its own table defines qorww_program_resource_module(). Plain C layout, read-only data.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QORWW_RES_MAGIC 0x53455251u  // "QRES"
#define QORWW_RES_ABI 1u

// Kinds of binary resources (the Windows resource type numbers).
#define QORWW_RES_CURSOR 1u
#define QORWW_RES_BITMAP 2u
#define QORWW_RES_ICON 3u
#define QORWW_RES_MENU 4u
#define QORWW_RES_DIALOG 5u
#define QORWW_RES_ACCELERATOR 9u
#define QORWW_RES_RCDATA 10u

// The words of the fixed version record.
#define QORWW_RES_VERSION_WORDS 13

// One string of the table; `text` is UTF-8 of `length` bytes, also terminated.
typedef struct QorwwResString {
  uint32_t id;
  uint32_t length;
  const char* text;
} QorwwResString;

// One binary resource.
typedef struct QorwwResBlob {
  uint32_t kind;
  uint32_t id;
  uint32_t size;
  const unsigned char* data;
} QorwwResBlob;

// Strings are sorted by id; blobs by kind, then id; ids are unique within a kind.
typedef struct QorwwResModule {
  uint32_t magic;
  uint32_t abi;
  uint32_t stringCount;
  const QorwwResString* strings;
  uint32_t blobCount;
  const QorwwResBlob* blobs;
  uint32_t hasVersion;
  uint32_t version[QORWW_RES_VERSION_WORDS];
} QorwwResModule;

typedef const QorwwResModule* (*QorwwResModuleProc)(void);

#ifdef __cplusplus
}
#endif
