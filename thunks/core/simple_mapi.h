// The Simple MAPI records the communication thunks carry: a message with its
// texts, originator, recipients and files. On Windows they are the platform
// header's own; elsewhere the same records with the same field order and
// natural sizes, so the translation lists can be built and tested natively.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#include <mapi.h>
#else
typedef uint32_t ULONG;
typedef ULONG FLAGS;
typedef char* LPSTR;
typedef void* LPVOID;

struct MapiFileDesc {
  ULONG ulReserved;
  ULONG flFlags;
  ULONG nPosition;
  LPSTR lpszPathName;
  LPSTR lpszFileName;
  LPVOID lpFileType;
};
typedef MapiFileDesc* lpMapiFileDesc;

struct MapiRecipDesc {
  ULONG ulReserved;
  ULONG ulRecipClass;
  LPSTR lpszName;
  LPSTR lpszAddress;
  ULONG ulEIDSize;
  LPVOID lpEntryID;
};
typedef MapiRecipDesc* lpMapiRecipDesc;

struct MapiMessage {
  ULONG ulReserved;
  LPSTR lpszSubject;
  LPSTR lpszNoteText;
  LPSTR lpszMessageType;
  LPSTR lpszDateReceived;
  LPSTR lpszConversationID;
  FLAGS flFlags;
  lpMapiRecipDesc lpOriginator;
  ULONG nRecipCount;
  lpMapiRecipDesc lpRecips;
  ULONG nFileCount;
  lpMapiFileDesc lpFiles;
};
typedef MapiMessage* lpMapiMessage;
#endif
