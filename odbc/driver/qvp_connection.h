// The driver's connection: it reads the driver's connect keys, describes the
// driver to the base layer and logs on to the application's data access
// plug-in (remotely by HTTP when UseRemoteConnection and ServerAddress name
// a server, else locally by DDE); statements run SQL through the engine over
// the application's open databases. The test build of the driver
// (TABULO_DRIVER_TEST_SOURCES) also answers the test engine's one query when
// no server is named, or, when the data source names a folder of CSV files
// under "CsvTestFolder", runs SQL through the engine over those files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base_logon_connection.h"
#include "csv_table_source.h"
#include "qvp_data_access.h"

class QvpConnection : public BaseLogonConnection {
 public:
  explicit QvpConnection(BaseEnv* env);

  QeStatus connectInit(QeValueParser* parser) override;
  // Makes the data access to the application: the calling thread's
  // transport is made with it; a plug-in that cannot be reached shows in
  // the first request.
  QeStatus connectLogon() override;
  QeStatus setToAllocatedState() override;
  QeStatus connectLogonDialogStart(SQLHWND window, SQLUSMALLINT completion, QeValueParser* parser) override;
  std::string getDllName() override;
  void getDriverResourceStr(uint16_t number, char* buffer) override;
  QeStatus startTransaction() override { return kQeSuccess; }
  QeStatus endTransaction(SQLUSMALLINT completion) override;
  QeStatus allocStatement(BaseStatement*& statement) override;
  const BaseTypeInfo* dataTypeTable(uint16_t& count) const override;
  // The engine's forms: the application's databases have times and
  // timestamps.
  QeStatus expandNativeEscape(int escapeKind, int function, const char* body, size_t length,
                              std::string* output) override;

  bool useRemoteConnection() const { return useRemote_; }
  const std::string* serverAddress() const { return serverAddress_.get(); }
  uint32_t maxTextLength() const { return maxTextLength_; }
  uint32_t fetchChunkSize() const { return fetchChunkSize_; }
  uint32_t indexEmulationFlags() const { return indexEmulationFlags_; }
  bool allAsText() const { return allAsText_; }
  bool stripFileExtensions() const { return stripFileExtensions_; }
  // On (the default): a query's rows are computed as they are fetched;
  // off: the whole result is computed when the statement is executed.
  bool deferQueryEvaluation() const { return deferQueryEvaluation_; }
  // "SortMemoryLimit", in kilobytes: the rows a sort, duplicate removal or
  // grouping keeps in memory before it spills to temporary files.
  uint32_t sortMemoryLimit() const { return sortMemoryLimit_; }
  // The folder of the CSV test data source, or null without one.
  const std::string* csvTestFolder() const { return csvFolder_.get(); }

 private:
  bool useRemote_ = false;
  std::unique_ptr<std::string> serverAddress_;
  uint32_t maxTextLength_ = 255;
  uint32_t fetchChunkSize_ = 25;
  uint32_t indexEmulationFlags_ = 15;
  bool allAsText_ = false;
  bool stripFileExtensions_ = false;
  bool deferQueryEvaluation_ = true;
  uint32_t sortMemoryLimit_ = 16384;
  std::unique_ptr<std::string> csvFolder_;
  std::unique_ptr<CsvCatalog> csvCatalog_;
  std::unique_ptr<QvpDataAccess> dataAccess_;
};

// The file name of the library this code lives in, without its folder.
std::string driverLibraryFileName();
