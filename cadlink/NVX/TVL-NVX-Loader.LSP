;; TVL-NVX-Loader.LSP: the AutoLISP side of the CAD link, loaded through "$NVX.LSP".
;; The start-up file sets TVL_TARGET, TVL_ROOTNAME, TVL_tmp, TVL_DWGNAME, TVL_OS and
;; TVL_INTEGRATIONMODE before this text and calls (nvxSCR_MODE <export mode> <operation>) after it.
;; Export modes: 0 contour and dimensions, 1 contour only, 2 dimensions only, 3 dimension
;; parameters only, 4 load without export, 5 3-D outline, 6 API. Operation -1000 is the part
;; drawing, 0 the blank, a negative number a control operation.

;; Words of a line, split at blanks and tabs.
(defun nvx:split (s / out tok i c)
  (setq out nil tok "" i 1)
  (while (<= i (strlen s))
    (setq c (substr s i 1))
    (if (or (= c " ") (= c "\t"))
      (progn (if (/= tok "") (setq out (cons tok out))) (setq tok ""))
      (setq tok (strcat tok c))
    )
    (setq i (1+ i))
  )
  (if (/= tok "") (setq out (cons tok out)))
  (reverse out)
)

;; The lines of a text file, or nil when it cannot be opened.
(defun nvx:readlines (file / f line out)
  (if (and file (setq f (open file "r")))
    (progn
      (while (setq line (read-line f)) (setq out (cons line out)))
      (close f)
    )
  )
  (reverse out)
)

;; The segments of one operation of a contour file, each (id type attr x1 y1 x2 y2).
;; A block is a header (largest x, largest y, operation, count) and count segment lines of
;; seven integers and four reals.
(defun nvx:block (lines oper / out hdr n k f)
  (while lines
    (setq hdr (nvx:split (car lines)) lines (cdr lines) k 0)
    (setq n (if (>= (length hdr) 4) (atoi (nth 3 hdr)) 0))
    (while (and lines (< k n))
      (if (= (atoi (nth 2 hdr)) oper)
        (progn
          (setq f (nvx:split (car lines)))
          (if (>= (length f) 11)
            (setq out (cons (list (atoi (nth 0 f)) (atoi (nth 3 f)) (atoi (nth 4 f))
                                  (atof (nth 7 f)) (atof (nth 8 f)) (atof (nth 9 f)) (atof (nth 10 f)))
                            out))
          )
        )
      )
      (setq lines (cdr lines) k (1+ k))
    )
  )
  (reverse out)
)

;; A layer of the sketch, made when the drawing lacks it.
(defun nvx:layer (name color)
  (if (not (tblsearch "LAYER" name))
    (entmake (list '(0 . "LAYER") '(100 . "AcDbSymbolTableRecord") '(100 . "AcDbLayerTableRecord")
                   (cons 2 name) '(70 . 0) (cons 62 color) '(6 . "Continuous")))
  )
)

;; One segment as a line: the axis, a machined surface (attribute bit 8) or the contour.
(defun nvx:line (s / layer)
  (setq layer (cond ((= (nth 1 s) 4) "TVL_AXIS")
                    ((/= 0 (logand (nth 2 s) 8)) "TVL_MACHINING")
                    (T "TVL_CONTOUR")))
  (entmake (list '(0 . "LINE") (cons 8 layer)
                 (list 10 (nth 3 s) (nth 4 s) 0.0) (list 11 (nth 5 s) (nth 6 s) 0.0)))
)

;; The first segment of a surface in the operation's segments, or nil.
(defun nvx:surface (segs id / found)
  (foreach s segs (if (and (not found) (= (car s) id)) (setq found s)))
  found
)

;; A value of a field line of the dimension file.
(defun nvx:field (rec key / p) (if (setq p (assoc key rec)) (cdr p)))

;; The dimensions of the operation: a linear dimension between the first points of its two
;; surfaces, placed at its metric distance, with the nominal as its text.
(defun nvx:dimensions (file oper segs / rec a b nom off p1 p2 pt)
  (nvx:layer "TVL_DIMENSIONS" 3)
  (setvar "CLAYER" "TVL_DIMENSIONS")
  (foreach line (nvx:readlines file)
    (setq rec (if (wcmatch line "*(*") (read line)))
    (if (and (listp rec) (= (nvx:field rec "NOP") oper))
      (progn
        (setq a (nvx:surface segs (nvx:field rec "NR"))
              b (nvx:surface segs (nvx:field rec "KR"))
              nom (nvx:field rec "NOM")
              off (nvx:field rec "METRIX"))
        (if (or (null off) (< off 0)) (setq off 10.0))
        (if (and a b)
          (progn
            (setq p1 (list (nth 3 a) (nth 4 a) 0.0)
                  p2 (list (nth 3 b) (nth 4 b) 0.0)
                  pt (polar p1 (+ (angle p1 p2) (/ pi 2)) off))
            (if (= (type nom) 'STR)
              (command "_.DIMALIGNED" p1 p2 "_T" nom pt)
              (command "_.DIMALIGNED" p1 p2 pt))
          )
        )
      )
    )
  )
)

(defun nvxSCR_MODE (mode oper / tmp ctr segs oldecho)
  (setq tmp (getenv "TVL_tmp"))
  (princ (strcat "\nA'TIRVELO: export mode " (itoa mode) ", operation " (itoa oper)
                 ", model files: " (if tmp tmp "?")))
  (cond
    ((or (null tmp) (= mode 4) (= mode 6)) nil)
    (T
      (setq oldecho (getvar "CMDECHO"))
      (setvar "CMDECHO" 0)
      (setq ctr (strcat tmp "TIRVELO.CTR"))
      (if (not (findfile ctr)) (setq ctr (strcat tmp "TIRVELO.LTR")))
      (setq segs (nvx:block (nvx:readlines ctr) oper))
      (if (member mode '(0 1 5))
        (progn
          (nvx:layer "TVL_CONTOUR" 7)
          (nvx:layer "TVL_MACHINING" 1)
          (nvx:layer "TVL_AXIS" 5)
          (foreach s segs (nvx:line s))
        )
      )
      (if (member mode '(0 2 3))
        (nvx:dimensions (strcat tmp "TIRVELO.DIM") oper segs))
      (command "_.ZOOM" "_E")
      (setvar "CMDECHO" oldecho)
    )
  )
  (princ)
)
