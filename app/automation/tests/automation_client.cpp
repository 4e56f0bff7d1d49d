// A late-binding automation client of the program, as a script host would be:
// it knows only the ProgID and member names, and reaches every member through
// IDispatch (GetIDsOfNames, then Invoke). It drives the program through one
// session and prints what it reads, a line each, for the test to check:
//   automation_client <database file> <second database file>
// Where the test acts on the shown window in between (a field typed into,
// the window looked at), the client prints "waiting" and reads a line from
// standard input before it goes on.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Narrow(const wchar_t* text) {
  if (text == nullptr) return std::string();
  int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(size > 0 ? size - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  int size = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(size_t(size > 0 ? size - 1 : 0), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), size);
  return out;
}

// One call by name; the arguments in their natural order. The result and,
// for a failure, the exception's description.
struct Call {
  HRESULT result = S_OK;
  VARIANT value;
  std::string description;
  Call() { ::VariantInit(&value); }
  ~Call() { ::VariantClear(&value); }
};

void Invoke(IDispatch* object, const wchar_t* name, WORD kind, std::vector<VARIANT> arguments, Call* call) {
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  call->result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(call->result)) return;
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());  // IDispatch takes them last first
  DISPPARAMS parameters = {reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()), 0};
  DISPID named = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &named;
    parameters.cNamedArgs = 1;
  }
  EXCEPINFO exception = {};
  UINT argumentError = 0;
  call->result = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                                kind == DISPATCH_PROPERTYPUT ? nullptr : &call->value, &exception, &argumentError);
  if (call->result == DISP_E_EXCEPTION) {
    call->description = Narrow(exception.bstrDescription);
    call->result = exception.scode;
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrHelpFile);
  }
}

VARIANT Text(const std::wstring& text) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = ::SysAllocString(text.c_str());
  return v;
}

VARIANT Number(LONG number) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = number;
  return v;
}

VARIANT Empty() {
  VARIANT v;
  ::VariantInit(&v);
  return v;
}

// Prints "<label> <value>" for a text, number, object or empty result, or
// "<label> error <hresult> <description>".
void Print(const char* label, const Call& call) {
  if (FAILED(call.result)) {
    std::printf("%s error %08lx %s\n", label, static_cast<unsigned long>(call.result), call.description.c_str());
  } else if (call.result == S_FALSE) {
    std::printf("%s false\n", label);
  } else if (V_VT(&call.value) == VT_BSTR) {
    std::printf("%s %s\n", label, Narrow(V_BSTR(&call.value)).c_str());
  } else if (V_VT(&call.value) == VT_EMPTY) {
    std::printf("%s empty\n", label);
  } else if (V_VT(&call.value) == VT_DISPATCH) {
    std::printf("%s object\n", label);
  } else {
    VARIANT number;
    ::VariantInit(&number);
    ::VariantChangeType(&number, const_cast<VARIANT*>(&call.value), 0, VT_I4);
    std::printf("%s %ld\n", label, V_I4(&number));
  }
  std::fflush(stdout);
}

// A property of an object the call returned (for "Item(1).FullName" and alike).
void PrintMember(const char* label, const Call& holder, const wchar_t* member) {
  if (FAILED(holder.result) || V_VT(&holder.value) != VT_DISPATCH) {
    Print(label, holder);
    return;
  }
  Call call;
  Invoke(V_DISPATCH(&holder.value), member, DISPATCH_PROPERTYGET, {}, &call);
  Print(label, call);
}

// Each document the collection's enumerator gives, in its order, as
// "Enum <full name>", then "Enum end <count>".
void PrintEnumerated(IDispatch* collection) {
  Call made;
  Invoke(collection, L"_NewEnum", DISPATCH_PROPERTYGET, {}, &made);
  IEnumVARIANT* items = nullptr;
  if (FAILED(made.result) || V_VT(&made.value) != VT_UNKNOWN ||
      FAILED(V_UNKNOWN(&made.value)->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items)))) {
    Print("Enum", made);
    return;
  }
  int count = 0;
  for (;;) {
    Call item;
    ULONG fetched = 0;
    if (items->Next(1, &item.value, &fetched) != S_OK || fetched != 1) break;
    ++count;
    PrintMember("Enum", item, L"FullName");
  }
  items->Release();
  std::printf("Enum end %d\n", count);
  std::fflush(stdout);
}

// "<label> <full name>" of the document a property of `object` gives.
void PrintDocument(const char* label, IDispatch* object, const wchar_t* property, std::vector<VARIANT> arguments) {
  Call document;
  Invoke(object, property, DISPATCH_PROPERTYGET, std::move(arguments), &document);
  PrintMember(label, document, L"FullName");
}

// "<label> <Active>" of document `position` of the collection.
void PrintActive(const char* label, IDispatch* collection, LONG position) {
  Call document;
  Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Number(position)}, &document);
  PrintMember(label, document, L"Active");
}

bool WaitForTheTest() {
  std::printf("waiting\n");
  std::fflush(stdout);
  char line[16];
  return std::fgets(line, sizeof line, stdin) != nullptr;
}

void SetVisible(IDispatch* application, LONG visible, const char* label) {
  Call put, got;
  Invoke(application, L"Visible", DISPATCH_PROPERTYPUT, {Number(visible)}, &put);
  Print(label, put);
  Invoke(application, L"Visible", DISPATCH_PROPERTYGET, {}, &got);
  Print("Visible", got);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: automation_client <database file> <second database file> [<script name>]\n");
    return 2;
  }
  ::CoInitialize(nullptr);
  CLSID clsid;
  HRESULT found = ::CLSIDFromProgID(L"QVPro.Application", &clsid);
  IDispatch* application = nullptr;
  HRESULT created = SUCCEEDED(found) ? ::CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                                          reinterpret_cast<void**>(&application))
                                     : found;
  if (FAILED(created)) {
    std::printf("create error %08lx\n", static_cast<unsigned long>(created));
    return 1;
  }
  std::printf("created\n");
  {
    Call version, name, fullName, visible, documents;
    Invoke(application, L"Version", DISPATCH_PROPERTYGET, {}, &version);
    Print("Version", version);
    Invoke(application, L"Name", DISPATCH_PROPERTYGET, {}, &name);
    Print("Name", name);
    Invoke(application, L"FullName", DISPATCH_PROPERTYGET, {}, &fullName);
    Print("FullName", fullName);
    Invoke(application, L"Visible", DISPATCH_PROPERTYGET, {}, &visible);
    Print("Visible", visible);
    Invoke(application, L"Documents", DISPATCH_PROPERTYGET, {}, &documents);
    if (FAILED(documents.result) || V_VT(&documents.value) != VT_DISPATCH) {
      Print("Documents", documents);
      return 1;
    }
    IDispatch* collection = V_DISPATCH(&documents.value);
    Call count;
    Invoke(collection, L"Count", DISPATCH_PROPERTYGET, {}, &count);
    Print("Count", count);

    const std::wstring path = Wide(argv[1]);
    Call opened;
    Invoke(collection, L"Open", DISPATCH_METHOD, {Text(path), Text(L"")}, &opened);
    PrintMember("Open.FullName", opened, L"FullName");
    PrintMember("Open.Path", opened, L"Path");
    Call countAfter, first, byName, zero, beyond, otherCase, whole, missing;
    Invoke(collection, L"Count", DISPATCH_PROPERTYGET, {}, &countAfter);
    Print("Count", countAfter);
    Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Number(1)}, &first);
    PrintMember("Item(1).FullName", first, L"FullName");
    std::wstring full;
    if (V_VT(&first.value) == VT_DISPATCH) {
      Call name1;
      Invoke(V_DISPATCH(&first.value), L"FullName", DISPATCH_PROPERTYGET, {}, &name1);
      if (V_VT(&name1.value) == VT_BSTR) full = V_BSTR(&name1.value);
    }
    Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Text(full)}, &byName);
    PrintMember("Item(name).FullName", byName, L"FullName");
    Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Number(0)}, &zero);
    Print("Item(0)", zero);
    Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Number(2)}, &beyond);
    Print("Item(2)", beyond);
    std::wstring lower = full;
    ::CharLowerW(lower.data());
    Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Text(lower)}, &otherCase);
    Print("Item(lower case name)", otherCase);
    Invoke(collection, L"Item", DISPATCH_PROPERTYGET, {Empty()}, &whole);
    PrintMember("Item(empty).Count", whole, L"Count");
    if (V_VT(&first.value) == VT_DISPATCH) {
      Invoke(V_DISPATCH(&first.value), L"DoQVScript", DISPATCH_METHOD, {Text(L"No Such Script")}, &missing);
      Print("DoQVScript", missing);
      // A script the file holds, named by the third argument.
      if (argc > 3) {
        Call performed;
        Invoke(V_DISPATCH(&first.value), L"DoQVScript", DISPATCH_METHOD, {Text(Wide(argv[3]))}, &performed);
        Print("DoQVScript(held)", performed);
      }
    }
    Call notOpened;
    Invoke(collection, L"Open", DISPATCH_METHOD, {Text(path + L".missing"), Text(L"")}, &notOpened);
    Print("Open(missing)", notOpened);

    SetVisible(application, 1, "put Visible");
    if (!WaitForTheTest()) return 1;
    // The test has typed a value the field refuses: hiding must not end its editing.
    SetVisible(application, 0, "put Visible(refused field)");
    if (!WaitForTheTest()) return 1;
    SetVisible(application, 0, "put Visible(valid field)");
    // The test looks for the hidden frame before the next open may show it again.
    if (!WaitForTheTest()) return 1;

    Call second;
    Invoke(collection, L"Open", DISPATCH_METHOD, {Text(Wide(argv[2])), Text(L"")}, &second);
    PrintMember("Open(second).FullName", second, L"FullName");
    Call countOfTwo;
    Invoke(collection, L"Count", DISPATCH_PROPERTYGET, {}, &countOfTwo);
    Print("Count", countOfTwo);
    PrintEnumerated(collection);
    PrintDocument("Active.FullName", collection, L"Active", {});
    PrintActive("Item(1).Active", collection, 1);
    PrintActive("Item(2).Active", collection, 2);
    Call activated;
    if (V_VT(&first.value) == VT_DISPATCH) Invoke(V_DISPATCH(&first.value), L"Activate", DISPATCH_METHOD, {}, &activated);
    Print("Item(1).Activate", activated);
    PrintDocument("Active.FullName", collection, L"Active", {});
    PrintActive("Item(1).Active", collection, 1);
    PrintActive("Item(2).Active", collection, 2);
    SetVisible(application, 1, "put Visible");
    if (!WaitForTheTest()) return 1;
    Call quit;
    Invoke(application, L"Quit", DISPATCH_METHOD, {}, &quit);
    Print("Quit", quit);
  }
  application->Release();
  ::CoUninitialize();
  return 0;
}
