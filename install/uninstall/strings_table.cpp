/*
 * Holds the built-in translations as constant data and hands out one text by language number and
 * id. The lookup is exact: it knows nothing of sub-language fallback, registry overrides or the
 * product name. ZIRAFindResourceString adds the fallback by asking a second time with the primary
 * language alone, and ZIRAGetString later replaces the placeholder that the texts carry. Nothing
 * here changes at run time, so the order of calls does not matter and a returned pointer stays
 * valid for the whole run.
 */
#include "install/uninstall/strings_table.h"

namespace {

// One row of the table. It is a plain aggregate, filled by position in braces, so the order of the
// two fields is part of the data's layout: the number comes first, then the inner braces with the
// texts. Swapping the fields or putting one between them would mean rewriting every row.
struct Language {
  // Either a primary language alone, such as 7, or a full Windows id with the sub-language in the
  // bits from 10 upwards: 1028 is 1 * 1024 + 4 and 2052 is 2 * 1024 + 4, two forms of primary
  // language 4 that need separate texts. The choice decides who finds the row. A row under 7 also
  // serves 3079 (3 * 1024 + 7): the exact lookup misses, ZIRAFindString goes on to 1031, and that
  // one falls back to 7. A row under a full id is found by that id only.
  uint16_t id;
  // The text of an id sits at id - ZIRA_TABLE_FIRST_ID, so id 1 is texts[0] and id 16 is
  // texts[15]; the order must follow ZIRAStringId. The compiler rejects a row with too many texts
  // but accepts one with too few and fills the rest with null, which the caller treats as a
  // missing text. A comma forgotten between two texts therefore compiles: the two literals join,
  // each later text moves down by one id, and id 16 becomes null. Count the texts after editing a
  // row.
  const char* texts[ZIRA_TABLE_LAST_ID];
};

// Stands for the product name inside the texts. Neighbouring literals are joined at compile time,
// so "Fjerner " P becomes "Fjerner %OEM_FULL_PRODUCT_NAME%", and each translation can put the name
// where its grammar wants it. The spelling must equal kProductPlaceholder in strings.cpp byte for
// byte, or ZIRAReplaceProductName passes it by and the user sees the raw placeholder. Keep a blank
// between a closing quote and P, since C++ reads a name that touches the quote as a literal
// suffix. The macro is undefined again after the table to keep so short a name out of the code
// below.
#define P "%OEM_FULL_PRODUCT_NAME%"

// Rows are in ascending order of id for the reader; the search does not depend on it, but each id
// may stand here only once, because the first match wins. The row for 1033 is the last resort of
// ZIRAFindString and should stay complete: a text missing there is missing for each user whose own
// language lacks it too, and without text 1 or 2 ZIRAUninstall returns 6 when it runs with a
// window. Text 14 ends with the words for the error code in each language, with no number after
// them, so a new translation should be phrased to end that way as well.
const Language kLanguages[] = {
    {6,  // Danish
     {"Bekræft fjernelse", "Dette fjerner " P " fra computeren. Vil du fortsætte?", "Fjerner " P,
      "Du skal have administratorrettigheder for at fjerne " P ".", "Fjerner enheder... (vent venligst)",
      "Fjerner enheder og tjenester...", "Stopper hjælpeprogrammer...", "Fjerner konfigurationen af " P "...",
      "Fjerner filerne til " P "...", "Fjerner afinstallationsoplysningerne for " P "...",
      "Fjerner registreringsnøglerne for " P "...", "Fjernelsen er fuldført!", "Fejl under afinstallation",
      "Fjernelsen af " P " kan ikke fortsætte på grund af fejlkode",
      "Afinstallationen skal genstarte systemet for at blive fuldført", "Genstart Windows"}},
    {7,  // German
     {"Entfernen bestätigen", "Hiermit wird " P " von Ihrem Computer entfernt. Fortfahren?", P " wird entfernt",
      "Sie benötigen Administratorrechte, um " P " zu entfernen.", "Geräte werden entfernt... (bitte warten)",
      "Geräte und Dienste werden entfernt...", "Hilfsprogramme werden beendet...",
      "Die Konfiguration von " P " wird entfernt...", "Die Dateien von " P " werden entfernt...",
      "Die Deinstallationsinformationen von " P " werden entfernt...",
      "Die Registrierungsschlüssel von " P " werden entfernt...", "Entfernen abgeschlossen!",
      "Deinstallationsfehler", "Das Entfernen von " P " kann nicht fortgesetzt werden, Fehlercode",
      "Zum Abschließen der Deinstallation muss das System neu gestartet werden", "Windows neu starten"}},
    {8,  // Greek
     {"Επιβεβαίωση κατάργησης", "Θα καταργηθεί το " P " από τον υπολογιστή σας. Συνέχεια;", "Κατάργηση του " P,
      "Πρέπει να έχετε δικαιώματα διαχειριστή για να καταργήσετε το " P ".",
      "Κατάργηση συσκευών... (περιμένετε)", "Κατάργηση συσκευών και υπηρεσιών...",
      "Διακοπή βοηθητικών εφαρμογών...", "Κατάργηση των ρυθμίσεων του " P "...",
      "Κατάργηση των αρχείων του " P "...", "Κατάργηση των πληροφοριών απεγκατάστασης του " P "...",
      "Κατάργηση των κλειδιών μητρώου του " P "...", "Η κατάργηση ολοκληρώθηκε!", "Σφάλμα απεγκατάστασης",
      "Η κατάργηση του " P " δεν μπορεί να συνεχιστεί λόγω του κωδικού σφάλματος",
      "Για να ολοκληρωθεί η απεγκατάσταση, πρέπει να γίνει επανεκκίνηση του συστήματος",
      "Επανεκκίνηση των Windows"}},
    {10,  // Spanish
     {"Confirmar la eliminación", "Se eliminará " P " del equipo. ¿Desea continuar?", "Eliminando " P,
      "Debe tener privilegios de administrador para eliminar " P ".",
      "Eliminando dispositivos... (espere, por favor)", "Eliminando dispositivos y servicios...",
      "Deteniendo las aplicaciones auxiliares...", "Eliminando la configuración de " P "...",
      "Eliminando los archivos de " P "...", "Eliminando la información de desinstalación de " P "...",
      "Eliminando las claves del registro de " P "...", "¡Eliminación terminada!", "Error de desinstalación",
      "La eliminación de " P " no puede continuar debido al código de error",
      "La desinstalación necesita reiniciar el sistema para completarse", "Reiniciar Windows"}},
    {11,  // Finnish
     {"Vahvista poisto", P " poistetaan tietokoneesta. Jatketaanko?", "Poistetaan " P,
      "Tarvitset järjestelmänvalvojan oikeudet, jotta voit poistaa kohteen " P ".",
      "Poistetaan laitteita... (odota)", "Poistetaan laitteita ja palveluita...",
      "Pysäytetään tukisovelluksia...", "Poistetaan kohteen " P " asetuksia...",
      "Poistetaan kohteen " P " tiedostoja...", "Poistetaan kohteen " P " asennuksen poiston tietoja...",
      "Poistetaan kohteen " P " rekisteriavaimia...", "Poisto valmis!", "Asennuksen poiston virhe",
      "Kohteen " P " poistoa ei voi jatkaa. Virhekoodi",
      "Järjestelmä on käynnistettävä uudelleen asennuksen poiston viimeistelemiseksi",
      "Käynnistä Windows uudelleen"}},
    {12,  // French
     {"Confirmer la suppression", "Cette opération va supprimer " P " de votre ordinateur. Continuer ?",
      "Suppression de " P, "Vous devez disposer des privilèges d'administrateur pour supprimer " P ".",
      "Suppression des périphériques... (veuillez patienter)", "Suppression des périphériques et des services...",
      "Arrêt des applications de support...", "Suppression de la configuration de " P "...",
      "Suppression des fichiers de " P "...", "Suppression des informations de désinstallation de " P "...",
      "Suppression des clés de registre de " P "...", "Suppression terminée !", "Erreur de désinstallation",
      "La suppression de " P " ne peut pas continuer en raison du code d'erreur",
      "La désinstallation doit redémarrer le système pour se terminer", "Redémarrer Windows"}},
    {14,  // Hungarian
     {"Eltávolítás megerősítése", "Ez eltávolítja a(z) " P " terméket a számítógépről. Folytatja?",
      "A(z) " P " eltávolítása", "A(z) " P " eltávolításához rendszergazdai jogosultság szükséges.",
      "Eszközök eltávolítása... (kis türelmet)", "Eszközök és szolgáltatások eltávolítása...",
      "Segédalkalmazások leállítása...", "A(z) " P " beállításainak eltávolítása...",
      "A(z) " P " fájljainak eltávolítása...", "A(z) " P " eltávolítási adatainak törlése...",
      "A(z) " P " beállításkulcsainak eltávolítása...", "Az eltávolítás befejeződött!", "Eltávolítási hiba",
      "A(z) " P " eltávolítása nem folytatható, hibakód",
      "Az eltávolítás befejezéséhez újra kell indítani a rendszert", "A Windows újraindítása"}},
    {16,  // Italian
     {"Conferma rimozione", P " verrà rimosso dal computer. Continuare?", "Rimozione di " P,
      "Per rimuovere " P " sono necessari i privilegi di amministratore.", "Rimozione dei dispositivi... (attendere)",
      "Rimozione dei dispositivi e dei servizi...", "Arresto delle applicazioni di supporto...",
      "Rimozione della configurazione di " P "...", "Rimozione dei file di " P "...",
      "Rimozione delle informazioni di disinstallazione di " P "...",
      "Rimozione delle chiavi di registro di " P "...", "Rimozione completata!", "Errore di disinstallazione",
      "Impossibile continuare la rimozione di " P " a causa del codice di errore",
      "Per completare la disinstallazione è necessario riavviare il sistema", "Riavvia Windows"}},
    {19,  // Dutch
     {"Verwijderen bevestigen", "Hiermee wordt " P " van uw computer verwijderd. Doorgaan?", P " wordt verwijderd",
      "U hebt beheerdersrechten nodig om " P " te verwijderen.", "Apparaten worden verwijderd... (even geduld)",
      "Apparaten en services worden verwijderd...", "Ondersteunende toepassingen worden gestopt...",
      "De configuratie van " P " wordt verwijderd...", "De bestanden van " P " worden verwijderd...",
      "De verwijderingsgegevens van " P " worden verwijderd...", "De registersleutels van " P " worden verwijderd...",
      "Verwijderen voltooid!", "Fout bij verwijderen", "Het verwijderen van " P " kan niet doorgaan vanwege foutcode",
      "Het systeem moet opnieuw worden opgestart om het verwijderen te voltooien", "Windows opnieuw opstarten"}},
    {20,  // Norwegian
     {"Bekreft fjerning", "Dette fjerner " P " fra datamaskinen. Vil du fortsette?", "Fjerner " P,
      "Du må ha administratorrettigheter for å fjerne " P ".", "Fjerner enheter... (vent litt)",
      "Fjerner enheter og tjenester...", "Stopper støtteprogrammer...", "Fjerner konfigurasjonen for " P "...",
      "Fjerner filene for " P "...", "Fjerner avinstalleringsinformasjonen for " P "...",
      "Fjerner registernøklene for " P "...", "Fjerningen er fullført!", "Avinstalleringsfeil",
      "Fjerningen av " P " kan ikke fortsette på grunn av feilkode",
      "Avinstalleringen må starte systemet på nytt for å fullføres", "Start Windows på nytt"}},
    {21,  // Polish
     {"Potwierdź usunięcie", "Spowoduje to usunięcie " P " z komputera. Kontynuować?", "Usuwanie " P,
      "Do usunięcia " P " potrzebne są uprawnienia administratora.", "Usuwanie urządzeń... (proszę czekać)",
      "Usuwanie urządzeń i usług...", "Zatrzymywanie aplikacji pomocniczych...", "Usuwanie konfiguracji " P "...",
      "Usuwanie plików " P "...", "Usuwanie informacji o dezinstalacji " P "...", "Usuwanie kluczy rejestru " P "...",
      "Usuwanie zakończone!", "Błąd dezinstalacji", "Nie można kontynuować usuwania " P " z powodu błędu o kodzie",
      "Aby zakończyć dezinstalację, trzeba ponownie uruchomić system", "Uruchom ponownie system Windows"}},
    {22,  // Portuguese
     {"Confirmar remoção", "Esta operação irá remover o " P " do computador. Continuar?", "A remover o " P,
      "Tem de ter privilégios de administrador para remover o " P ".", "A remover dispositivos... (aguarde)",
      "A remover dispositivos e serviços...", "A parar as aplicações de suporte...",
      "A remover a configuração do " P "...", "A remover os ficheiros do " P "...",
      "A remover as informações de desinstalação do " P "...", "A remover as chaves de registo do " P "...",
      "Remoção concluída!", "Erro de desinstalação", "A remoção do " P " não pode continuar devido ao código de erro",
      "A desinstalação tem de reiniciar o sistema para ser concluída", "Reiniciar o Windows"}},
    {25,  // Russian
     {"Подтверждение удаления", P " будет удалён с компьютера. Продолжить?", "Удаление " P,
      "Для удаления " P " необходимы права администратора.", "Удаление устройств... (подождите)",
      "Удаление устройств и служб...", "Остановка вспомогательных приложений...", "Удаление настроек " P "...",
      "Удаление файлов " P "...", "Удаление сведений об установке " P "...", "Удаление разделов реестра " P "...",
      "Удаление завершено!", "Ошибка удаления", "Удаление " P " не может быть продолжено. Код ошибки",
      "Для завершения удаления необходимо перезагрузить систему", "Перезагрузка Windows"}},
    {29,  // Swedish
     {"Bekräfta borttagning", "Detta tar bort " P " från datorn. Vill du fortsätta?", "Tar bort " P,
      "Du måste ha administratörsbehörighet för att ta bort " P ".", "Tar bort enheter... (vänta)",
      "Tar bort enheter och tjänster...", "Stoppar hjälpprogram...", "Tar bort konfigurationen för " P "...",
      "Tar bort filerna för " P "...", "Tar bort avinstallationsinformationen för " P "...",
      "Tar bort registernycklarna för " P "...", "Borttagningen är klar!", "Avinstallationsfel",
      "Borttagningen av " P " kan inte fortsätta på grund av felkod",
      "Avinstallationen måste starta om systemet för att slutföras", "Starta om Windows"}},
    {30,  // Thai
     {"ยืนยันการถอนการติดตั้ง", "การดำเนินการนี้จะลบ " P " ออกจากคอมพิวเตอร์ของคุณ ดำเนินการต่อหรือไม่",
      "กำลังลบ " P, "คุณต้องมีสิทธิ์ผู้ดูแลระบบเพื่อลบ " P, "กำลังลบอุปกรณ์... (โปรดรอสักครู่)",
      "กำลังลบอุปกรณ์และบริการ...", "กำลังหยุดโปรแกรมสนับสนุน...", "กำลังลบการกำหนดค่าของ " P "...",
      "กำลังลบไฟล์ของ " P "...", "กำลังลบข้อมูลการถอนการติดตั้งของ " P "...", "กำลังลบคีย์รีจิสทรีของ " P "...",
      "การลบเสร็จสมบูรณ์!", "ข้อผิดพลาดในการถอนการติดตั้ง", "ไม่สามารถลบ " P " ต่อได้เนื่องจากรหัสข้อผิดพลาด",
      "ต้องรีสตาร์ทระบบเพื่อให้การถอนการติดตั้งเสร็จสมบูรณ์", "รีสตาร์ท Windows"}},
    {31,  // Turkish
     {"Kaldırmayı Onayla", "Bu işlem " P " ürününü bilgisayarınızdan kaldıracak. Devam edilsin mi?",
      P " kaldırılıyor", P " ürününü kaldırmak için yönetici ayrıcalıklarına sahip olmalısınız.",
      "Aygıtlar kaldırılıyor... (lütfen bekleyin)", "Aygıtlar ve hizmetler kaldırılıyor...",
      "Destek uygulamaları durduruluyor...", P " yapılandırması kaldırılıyor...", P " dosyaları kaldırılıyor...",
      P " kaldırma bilgileri kaldırılıyor...", P " kayıt defteri anahtarları kaldırılıyor...",
      "Kaldırma tamamlandı!", "Kaldırma Hatası", P " kaldırma işlemi devam edemiyor, hata kodu",
      "Kaldırma işleminin tamamlanması için sisteminizin yeniden başlatılması gerekiyor",
      "Windows'u Yeniden Başlat"}},
    {1028,  // Chinese (Traditional)
     {"確認移除", "這會從您的電腦移除 " P "。要繼續嗎？", "正在移除 " P, "您必須具有系統管理員權限才能移除 " P "。",
      "正在移除裝置... (請稍候)", "正在移除裝置和服務...", "正在停止支援應用程式...", "正在移除 " P " 設定...",
      "正在移除 " P " 檔案...", "正在移除 " P " 解除安裝資訊...", "正在移除 " P " 登錄機碼...", "移除完成！",
      "解除安裝錯誤", "由於發生錯誤，無法繼續移除 " P "。錯誤碼", "解除安裝需要重新啟動系統才能完成",
      "重新啟動 Windows"}},
    {1033,  // English (United States)
     {"Confirm Removal", "This will remove the " P " from your computer. Continue?", "Removing the " P,
      "You must have administrator privileges to remove the " P ".", "Removing devices... (please wait)",
      "Removing devices and services...", "Stopping support applications...",
      "Removing the " P " configuration...", "Removing the " P " files...",
      "Removing the " P " uninstall information...", "Removing the " P " registry keys...", "Finished removal!",
      "Uninstall Error", "The removal of " P " cannot continue due to error code",
      "Uninstall needs to restart your system to complete", "Restart Windows"}},
    {1046,  // Portuguese (Brazil)
     {"Confirmar remoção", "Isso removerá o " P " do computador. Continuar?", "Removendo o " P,
      "Você precisa ter privilégios de administrador para remover o " P ".", "Removendo dispositivos... (aguarde)",
      "Removendo dispositivos e serviços...", "Parando os aplicativos de suporte...",
      "Removendo a configuração do " P "...", "Removendo os arquivos do " P "...",
      "Removendo as informações de desinstalação do " P "...", "Removendo as chaves do Registro do " P "...",
      "Remoção concluída!", "Erro de desinstalação", "A remoção do " P " não pode continuar devido ao código de erro",
      "A desinstalação precisa reiniciar o sistema para ser concluída", "Reiniciar o Windows"}},
    {2052,  // Chinese (Simplified)
     {"确认删除", "这将从您的计算机中删除 " P "。是否继续？", "正在删除 " P, "您必须具有管理员权限才能删除 " P "。",
      "正在删除设备... (请稍候)", "正在删除设备和服务...", "正在停止支持应用程序...", "正在删除 " P " 配置...",
      "正在删除 " P " 文件...", "正在删除 " P " 卸载信息...", "正在删除 " P " 注册表项...", "删除完成！",
      "卸载错误", "由于出现错误，无法继续删除 " P "。错误代码", "卸载需要重新启动系统才能完成", "重新启动 Windows"}},
};

#undef P

}  // namespace

// Returns a pointer into the constant table, so the caller neither frees it nor needs to copy it
// to keep it. The text still contains the placeholder; code that shows it to a user should go
// through ZIRAGetString instead. The lookup for German on a system set to 1031 takes two calls:
// 1031 gives null, then 7 gives the row's text.
const char* ZIRATableText(uint16_t language, int id) {
  // This check has to come before the indexing below: id 0 would read texts[-1] and id 17 would
  // read past the end of the row. It also turns away ZIRA_STR_PRODUCT_NAME, 25, which belongs to
  // the ids but not to this table; ZIRAFindResourceString answers that one from the side before it
  // gets here.
  if (id < ZIRA_TABLE_FIRST_ID || id > ZIRA_TABLE_LAST_ID) return nullptr;
  // A linear search is enough for 20 rows and a few lookups per step of the removal. The
  // comparison takes the whole number, so 1046 finds the Brazilian row and not the one for 22,
  // although both have primary language 22. The result may itself be null when a row was given too
  // few texts, which callers cannot tell from an unknown language.
  for (const Language& l : kLanguages)
    if (l.id == language) return l.texts[id - ZIRA_TABLE_FIRST_ID];
  // An unknown language is an ordinary case, not an error. For 1041 both the full id and its
  // primary language 17 end here, and without registry overrides ZIRAFindString then arrives at
  // the English text under 1033.
  return nullptr;
}
