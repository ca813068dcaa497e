       IDENTIFICATION DIVISION.
       PROGRAM-ID. DECODE-TRANSACTIONS.
      * The GnuCOBOL peer of `zuldt decode --format csv` on
      * transactions.cpy: the same CSV, the way a COBOL shop writes it.
      *   decode_transactions IN OUT
      * Text and zoned bytes go through cp037 to ASCII tables; built
      * with -fsign=EBCDIC, the overpunch letters cp037 gives C and D
      * zones ({A-I }J-R) read as the signs they were.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT TXN-FILE ASSIGN TO DYNAMIC IN-PATH
               ORGANIZATION IS SEQUENTIAL
               FILE STATUS IS IN-STATUS.
           SELECT CSV-FILE ASSIGN TO DYNAMIC OUT-PATH
               ORGANIZATION IS LINE SEQUENTIAL
               FILE STATUS IS OUT-STATUS.
       DATA DIVISION.
       FILE SECTION.
       FD  TXN-FILE
           RECORD CONTAINS 119 CHARACTERS.
       COPY "transactions.cpy".
       FD  CSV-FILE
           RECORD VARYING IN SIZE FROM 1 TO 512 CHARACTERS
           DEPENDING ON LINE-LENGTH.
       01  CSV-LINE                    PIC X(512).
       WORKING-STORAGE SECTION.
       01  IN-PATH                     PIC X(4096).
       01  OUT-PATH                    PIC X(4096).
       01  IN-STATUS                   PIC XX.
       01  OUT-STATUS                  PIC XX.
       01  LINE-LENGTH                 PIC 9(4) COMP.
       01  LINE-POINTER                PIC 9(4) COMP.
       01  END-OF-FILE                 PIC X VALUE "N".
       01  ITEM-INDEX                  PIC 9(4) COMP.
       01  ITEM-DIGIT                  PIC 9.
      * The printable ASCII characters in cp037, and in ASCII.
       01  EBCDIC-CHARS.
           05  PIC X(12) VALUE X"405A7F7B5B6C507D4D5D5C4E".
           05  PIC X(12) VALUE X"6B604B61F0F1F2F3F4F5F6F7".
           05  PIC X(12) VALUE X"F8F97A5E4C7E6E6F7CC1C2C3".
           05  PIC X(12) VALUE X"C4C5C6C7C8C9D1D2D3D4D5D6".
           05  PIC X(12) VALUE X"D7D8D9E2E3E4E5E6E7E8E9BA".
           05  PIC X(12) VALUE X"E0BBB06D7981828384858687".
           05  PIC X(12) VALUE X"8889919293949596979899A2".
           05  PIC X(11) VALUE X"A3A4A5A6A7A8A9C04FD0A1".
       01  ASCII-CHARS.
           05  PIC X(12) VALUE X"202122232425262728292A2B".
           05  PIC X(12) VALUE X"2C2D2E2F3031323334353637".
           05  PIC X(12) VALUE X"38393A3B3C3D3E3F40414243".
           05  PIC X(12) VALUE X"4445464748494A4B4C4D4E4F".
           05  PIC X(12) VALUE X"505152535455565758595A5B".
           05  PIC X(12) VALUE X"5C5D5E5F6061626364656667".
           05  PIC X(12) VALUE X"68696A6B6C6D6E6F70717273".
           05  PIC X(11) VALUE X"7475767778797A7B7C7D7E".
      * Zoned digits and their C and D zones: the part of that table
      * the numbers need. INSPECT's time grows with its table's length.
       01  EBCDIC-ZONED.
           05  PIC X(10) VALUE X"F0F1F2F3F4F5F6F7F8F9".
           05  PIC X(10) VALUE X"C0C1C2C3C4C5C6C7C8C9".
           05  PIC X(10) VALUE X"D0D1D2D3D4D5D6D7D8D9".
       01  ASCII-ZONED                 PIC X(30)
           VALUE "0123456789{ABCDEFGHI}JKLMNOPQR".
       01  EDITED-NUMBERS.
           05  E-ID                    PIC -(10)9.
           05  E-AMOUNT                PIC -(9)9.99.
           05  E-FEE                   PIC -(5)9.99.
           05  E-BALANCE               PIC -(11)9.99.
           05  E-QUANTITY              PIC -(7)9.
           05  E-BRANCH                PIC Z(4)9.
           05  E-DATE                  PIC Z(7)9.
           05  E-PRICE                 PIC -(5)9.99.
           05  E-COUNT                 PIC -(3)9.
       PROCEDURE DIVISION.
           ACCEPT IN-PATH FROM ARGUMENT-VALUE
           ACCEPT OUT-PATH FROM ARGUMENT-VALUE
           OPEN INPUT TXN-FILE
           IF IN-STATUS NOT = "00"
               DISPLAY "decode_transactions: cannot read "
                   FUNCTION TRIM(IN-PATH) ", status " IN-STATUS
                   UPON SYSERR
               MOVE 2 TO RETURN-CODE
               STOP RUN
           END-IF
           OPEN OUTPUT CSV-FILE
           IF OUT-STATUS NOT = "00"
               DISPLAY "decode_transactions: cannot write "
                   FUNCTION TRIM(OUT-PATH) ", status " OUT-STATUS
                   UPON SYSERR
               MOVE 2 TO RETURN-CODE
               STOP RUN
           END-IF
           PERFORM WRITE-HEADER
           PERFORM UNTIL END-OF-FILE = "Y"
               READ TXN-FILE
                   AT END MOVE "Y" TO END-OF-FILE
                   NOT AT END
      *                A short last record reads with status 04.
                       IF IN-STATUS NOT = "00"
                           MOVE "Y" TO END-OF-FILE
                       ELSE
                           PERFORM WRITE-CSV-LINE
                       END-IF
               END-READ
           END-PERFORM
           IF IN-STATUS NOT = "10" OR OUT-STATUS NOT = "00"
               DISPLAY "decode_transactions: input status " IN-STATUS
                   ", output status " OUT-STATUS UPON SYSERR
               MOVE 1 TO RETURN-CODE
           END-IF
           CLOSE TXN-FILE CSV-FILE
           STOP RUN.

       WRITE-HEADER.
           MOVE 1 TO LINE-POINTER
           STRING "TXN-ID,TXN-CUSTOMER,TXN-AMOUNT,TXN-FEE,"
                  "TXN-BALANCE,TXN-QUANTITY,TXN-BRANCH,TXN-DATE"
               DELIMITED BY SIZE INTO CSV-LINE WITH POINTER LINE-POINTER
           PERFORM VARYING ITEM-DIGIT FROM 1 BY 1 UNTIL ITEM-DIGIT > 4
               STRING ",ITEM-CODE(" ITEM-DIGIT
                      "),ITEM-PRICE(" ITEM-DIGIT
                      "),ITEM-COUNT(" ITEM-DIGIT ")"
                   DELIMITED BY SIZE
                   INTO CSV-LINE WITH POINTER LINE-POINTER
           END-PERFORM
           COMPUTE LINE-LENGTH = LINE-POINTER - 1
           WRITE CSV-LINE.

       WRITE-CSV-LINE.
           INSPECT TXN-CUSTOMER CONVERTING EBCDIC-CHARS TO ASCII-CHARS
      *    Through reference modification, so that INSPECT leaves the
      *    sign zone of the signed field to the table too.
           INSPECT TXN-QUANTITY(1:7)
               CONVERTING EBCDIC-ZONED TO ASCII-ZONED
           INSPECT TXN-BRANCH CONVERTING EBCDIC-ZONED TO ASCII-ZONED
           INSPECT TXN-DATE CONVERTING EBCDIC-ZONED TO ASCII-ZONED
           MOVE TXN-ID TO E-ID
           MOVE TXN-AMOUNT TO E-AMOUNT
           MOVE TXN-FEE TO E-FEE
           MOVE TXN-BALANCE TO E-BALANCE
           MOVE TXN-QUANTITY TO E-QUANTITY
           MOVE TXN-BRANCH TO E-BRANCH
           MOVE TXN-DATE TO E-DATE
           MOVE 1 TO LINE-POINTER
           STRING FUNCTION TRIM(E-ID) ","
                  FUNCTION TRIM(TXN-CUSTOMER TRAILING) ","
                  FUNCTION TRIM(E-AMOUNT) ","
                  FUNCTION TRIM(E-FEE) ","
                  FUNCTION TRIM(E-BALANCE) ","
                  FUNCTION TRIM(E-QUANTITY) ","
                  FUNCTION TRIM(E-BRANCH) ","
                  FUNCTION TRIM(E-DATE)
               DELIMITED BY SIZE INTO CSV-LINE WITH POINTER LINE-POINTER
           PERFORM VARYING ITEM-INDEX FROM 1 BY 1 UNTIL ITEM-INDEX > 4
               INSPECT ITEM-CODE(ITEM-INDEX)
                   CONVERTING EBCDIC-CHARS TO ASCII-CHARS
               MOVE ITEM-PRICE(ITEM-INDEX) TO E-PRICE
               MOVE ITEM-COUNT(ITEM-INDEX) TO E-COUNT
               STRING "," FUNCTION TRIM(ITEM-CODE(ITEM-INDEX) TRAILING)
                      "," FUNCTION TRIM(E-PRICE)
                      "," FUNCTION TRIM(E-COUNT)
                   DELIMITED BY SIZE
                   INTO CSV-LINE WITH POINTER LINE-POINTER
           END-PERFORM
           COMPUTE LINE-LENGTH = LINE-POINTER - 1
           WRITE CSV-LINE.
