# The tests that take longest, with their cost in seconds, so that a first ctest run in a fresh build folder
# (which has no record of the times yet) starts them first and the other processors take the short ones
# meanwhile. Later runs go by the times ctest recorded. Read by ctest after the tests are listed; the tests
# added by name in the CMake files have their COST there.
set(fkt_test_costs
  BackupKill.AKilledRestoreLeavesTheOldTreeOrTheRestoredOne 25
  DesktopTest.AWholeExaminationWithTheKeyboardAlone 23
  CrashTest.AKilledOpeningLeavesOneSubjectsAnswers 15
  CrashTest.AKilledExaminationIsRestoredAsTheJournalPromised 13
  DesktopTest.EveryWindowIsAFrameOrADialogNamedByItsCaptionAndEveryControlHasAName 10
  DesktopTest.ReturnAndEscapeInThePasswordAndMessageDialogs 8
  ScreenTest.EveryWindowStandsInsideTheScreenAndOffTheMenuBar 8
  ArchiveDesktopTest.ListsFindsOpensAndFollowsAnArchiveOfTwoThousand 7
  ArchiveDesktopTest.AnIndexDeletedOrSpoiltBetweenTwoRunsIsBuiltAnewWithTheSameRows 7
  PrintingTest.APrinterThatIsGoneIsSaidAndOfferedAgainOnceItIsBack 7
  DesktopTest.AWindowMovedByHandAndSavedComesBackExactlyThere 5
  DesktopTest.TheModalPersonalDataFormBlocksNeitherTheListEditorNorTheCalendar 4
  BackupKill.AKilledBackupLeavesThePreviousOneOrAWholeOneUnderTheTargetName 4
  ArchiveIndexerTest.ALongUpdateShowsProgressStopsWithTheProgramAndResumes 4
  DesktopTest.PictureKeysAndPictureButtonsChangeThePictureAsAPictureButtonDoes 4
  PrintingTest.TheProtocolArrivesWithNumberedPagesAndItsWindowStaysInFront 4
)
while(fkt_test_costs)  # a test renamed or gone is passed over
  list(POP_FRONT fkt_test_costs name cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endwhile()
