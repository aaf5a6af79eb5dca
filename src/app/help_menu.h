#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "app/about_box.h"
#include "widgets/modal_runner.h"

class QAction;
class QMenu;
class QWidget;

namespace tv {

class HelpWindow;
class Prompter;

// The maker's web site, opened from the Help menu.
inline constexpr char kMakerWebsite[] = "https://www.example.com/tankvista/";

// The Help menu: the operating instructions in the program's help window (also where the
// program's "tankvista-help:" links lead), the product documents a site installs beside the
// program or in the package's document folder, the maker's web site and the About box. A
// document that is not there, or that the desktop cannot open, is said so.
class HelpMenu : public QObject {
  Q_OBJECT
 public:
  HelpMenu(QMenu& menu, ModalRunner runModal, Prompter& prompter, QWidget* owner);
  ~HelpMenu() override;

  // A document in a folder.
  static QUrl Document_Url(const QString& folder, const QString& fileName);
  // The package's document folder for a program in `programDir` (/usr/bin: /usr/share/doc/...).
  static QString Package_Doc_Dir(const QString& programDir);

  void About1Click();
  // Shows the operating instructions at the heading of `section` (the start when empty), above
  // a modal dialog that is open, so that the dialog does not block it.
  void Show_Help(const QString& section = {});
  // The help window, once it has been shown; nullptr before.
  HelpWindow* Window() const;

  // How a document or address is opened; false when the desktop could not.
  std::function<bool(const QUrl&)> openUrl;
  // Where the documents are looked up, in this order: the program's own directory, then the
  // package's document folder.
  QString programDir;
  QString docDir;
  // How the About box finds the computer's address.
  AddressLookup addressLookup = LookUp_Host_Address;

  QAction* mnu_ZorvekWebsite = nullptr;
  QAction* mnu_ZorvekCatalogue = nullptr;
  QAction* mnu_OperatingInstructions = nullptr;
  QAction* mnu_SensorMounting = nullptr;
  QAction* mnu_SensorPrinciplesOfOperation = nullptr;
  QAction* About1 = nullptr;

 public slots:
  // The handler of the "tankvista-help:" links.
  void Show_Help_Url(const QUrl& url);

 private:
  QAction* Add_Document(QMenu& menu, const char* name, const QString& caption,
                        const QString& fileName);
  void Open_Document(const QString& caption, const QString& fileName);
  void Open_Website();

  ModalRunner runModal_;
  Prompter& prompter_;
  QWidget* owner_;
  // Owned by its parent window: the main window, or the modal dialog it was last shown above.
  QPointer<HelpWindow> window_;
};

}  // namespace tv
