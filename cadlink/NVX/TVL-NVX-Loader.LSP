;; TVL-NVX-Loader.LSP: the AutoLISP side of the CAD link, loaded through "$NVX.LSP".
;; The start-up file sets TVL_TARGET, TVL_ROOTNAME, TVL_tmp, TVL_DWGNAME, TVL_OS and
;; TVL_INTEGRATIONMODE before this text and calls (nvxSCR_MODE <export mode> <operation>) after it.
(defun nvxSCR_MODE (mode oper / tmp)
  (setq tmp (getenv "TVL_tmp"))
  (princ (strcat "\nA'TIRVELO: export mode " (itoa mode)
                 ", operation " (itoa oper)
                 ", model files: " (if tmp tmp "?")))
  (princ)
)
